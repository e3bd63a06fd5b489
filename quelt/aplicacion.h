#pragma once

#include "platform/component.h"

namespace Quelt {

// The application identity object: identity texts, frame-rate measure, memory
// release, and the host of the library's routines that wait across frames.
class Aplicacion : public platform::Component {
    Q_OBJECT
public:
    explicit Aplicacion(QWidget& widget);
    ~Aplicacion() override;

    static inline Aplicacion* _ = nullptr;

    void wake() override;
};

} // namespace Quelt
