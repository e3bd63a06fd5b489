#pragma once

#include <QString>

class NovelasVisuales;

// A small novel built in the editor for a first look: a question, a choice of three
// places and one scene for each, over backgrounds painted here and saved in a folder.
class Demostracion {
public:
    // Opens the editor on the demonstration graph; with a scene number from 1, plays that
    // scene at once, as its node's play button would.
    static bool Construye(NovelasVisuales& control, const QString& carpeta, int escenaReproducida);
};
