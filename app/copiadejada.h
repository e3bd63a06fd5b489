#pragma once

#include "app/registrocopia.h"
#include "platform/files/file_lock.h"

#include <QString>

#include <optional>

// A recovery copy that a run which has ended left behind, with unsaved work in it. While it is
// offered this run holds its lock, so no other run offers or removes it at the same time.
class CopiaDejada {
public:
    // The name the leaving run gave its files; empty for the single copy that earlier versions
    // of the program left.
    QString identidad;
    QString rutaCopia;
    // The record beside the copy; empty where the leaving run kept none.
    QString rutaRegistro;
    // The lock file of the leaving run, or the mark of a running editor that earlier versions left.
    QString rutaMarca;
    RegistroCopia registro;
    std::optional<platform::FileLock> bloqueo;

    // The copy's novel text; none when it cannot be read.
    std::optional<QString> Lee() const;
    // The author threw it away, or saved what was restored from it: its files go.
    void Descarta();
};
