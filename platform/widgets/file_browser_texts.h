#pragma once

#include <QTranslator>

namespace platform {

// The file-browser dialog's own texts (its labels, column heads, tooltips, menus and
// questions) in the current language of the localisation package: each text the toolkit
// asks for is answered from the translation sheet's row for it, and left to the toolkit
// when the sheet has none.
class FileBrowserTexts : public QTranslator {
    Q_OBJECT
public:
    // Installs the one instance in the application, once, before the first dialog is made.
    static void install();

    using QTranslator::QTranslator;

    QString translate(const char* context, const char* source_text, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

} // namespace platform
