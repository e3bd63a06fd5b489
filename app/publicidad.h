#pragma once

#include "platform/engine/component.h"

// Asks the advertising layer for its splash advertisement on its first frame.
class Publicidad : public platform::Component {
    Q_OBJECT
public:
    explicit Publicidad(QWidget& widget);
    void start() override;
};
