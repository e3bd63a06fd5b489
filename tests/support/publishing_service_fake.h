#pragma once

#include "tests/support/loopback_server.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

// The publisher's web service on the loopback interface: the package request
// "/$/paquetes/crea-paquete.php", answered as the test chooses, and the completion
// notice "/$/paquetes/envia-paquete.php". Answers are serialized text of a table of texts,
// written here on their own, as the service would write them.
class PublishingServiceFake {
public:
    enum class Reply {
        // "r" = "paqueteCreado" and "nb" = the name.
        created,
        // "r" = "emailInvalido".
        email_refused,
        // "r" = the name given, some other result.
        other_result,
        // "r" = "paqueteCreado" without "nb".
        created_without_name,
        // A body that is not serialized text.
        garbage,
        // 200 with an empty body.
        empty,
        // The connection closes without an answer.
        nothing,
    };

    static constexpr const char* package_path = "/$/paquetes/crea-paquete.php";
    static constexpr const char* notice_path = "/$/paquetes/envia-paquete.php";

    PublishingServiceFake();

    // The base address `servidor`.
    QUrl address() const;
    // How the package request is answered from now on, after `delay_milliseconds`.
    void answer(Reply reply, const QString& name = {}, int delay_milliseconds = 0);

    // The decoded queries of the requests so far, oldest first.
    QList<QUrlQuery> package_requests() const;
    QList<QUrlQuery> notices() const;

    LoopbackServer& server() { return m_server; }

    // The serialized text of a table whose keys and values are texts, in the given order.
    static QByteArray serialized_table(const QList<QPair<QString, QString>>& entries);

private:
    QList<QUrlQuery> queries(const QByteArray& path) const;

    LoopbackServer m_server;
};
