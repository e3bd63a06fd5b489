#pragma once

#include "platform/engine/expected.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace platform {

// The localisation package. A translation sheet is a tab-separated text: a header row
// naming the languages after a first column of keys, then one key a row. Widgets that
// carry a key in their dynamic property "textKey" show its text (a field, as its
// placeholder) and those with "toolTipKey" show its text as their tooltip; both are read
// again whenever the current language changes. The current language also picks the face
// the application draws Han characters with.
class Localization : public QObject {
    Q_OBJECT
public:
    static Localization& instance();
    static inline constexpr char key_property[] = "textKey";
    static inline constexpr char tooltip_key_property[] = "toolTipKey";

    // Reads the sheet from text; the previous sheet is forgotten.
    Expected<void> read_sheet_text(const QString& text, const QString& origin);
    // Reads a sheet of the screen description by name (":/screens/<name>", or the
    // screens folder when one is set).
    Expected<void> read_sheet(const QString& name);
    void set_folder(const QString& folder) { m_folder = folder; }

    // The languages of the sheet, in sheet order.
    QStringList languages() const { return m_languages; }
    QString language() const { return m_language; }
    // False, and the language stays, when the sheet lacks the name.
    bool set_language(const QString& language);

    bool has_key(const QString& key) const { return m_texts.contains(key); }
    // The key's text in the current language; in English when that cell is empty, the
    // key itself when the sheet lacks it.
    QString text(const QString& key) const;
    QString text(const QString& language, const QString& key) const;

    // Keeps the keyed widgets under root in the current language from now on.
    void track(QWidget& root);
    // Shows the key's text on a label, button or field and keeps it up to date.
    static void set_key(QWidget& widget, const QString& key);

    // Shows the keyed texts of a tree that no tracked screen holds (a copy outside the
    // screen) and has them follow the language, for as long as the tree lives.
    void follow(QWidget& root);

signals:
    void language_changed(const QString& language);

private:
    void apply(QWidget& widget) const;
    // The widget and everything within it.
    void apply_tree(QWidget& root) const;
    void apply_all();
    void apply_font() const;

    QString m_folder;
    QStringList m_languages;
    QString m_language;
    // Key → one text per language, in the order of m_languages.
    QHash<QString, QStringList> m_texts;
    QList<QPointer<QWidget>> m_roots;
    // The application's font before any language changed it.
    mutable std::optional<QFont> m_interface_font;
};

} // namespace platform
