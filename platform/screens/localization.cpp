/*
 * Reads a tab-separated sheet of translations and writes the texts of the current language into
 * widgets, which carry their keys as properties. Reading a sheet or changing the language walks
 * the tracked widget trees again, dropping those destroyed meanwhile. Trees that are followed
 * instead listen to the language signal. A language change also adjusts the application font, so
 * that Han characters come from a fitting face.
 */
#include "platform/screens/localization.h"

#include "platform/screens/screen_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTextEdit>

namespace platform {

namespace {

// Cells may write a line break as "\n", so that one key stays on one row.
QString cell_text(const QString& cell)
{
    QString text = cell;
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return text;
}

// The face whose Han characters have the shapes the language writes: left to the font
// system, each character comes from whichever face it finds first, and characters only
// simplified Chinese writes stand out in another weight.
QStringList han_families(const QString& language)
{
    if (language == u"Chinese")
        return {QStringLiteral("Noto Sans CJK SC")};
    if (language == u"Japanese")
        return {QStringLiteral("Noto Sans CJK JP")};
    return {};
}

} // namespace

Localization& Localization::instance()
{
    static Localization localization;
    return localization;
}

Expected<void> Localization::read_sheet_text(const QString& text, const QString& origin)
{
    // Windows line ends leave a carriage return on the last cell of each row; unless removed, it
    // would become part of a language's name or a text.
    QStringList rows = text.split(QLatin1Char('\n'));
    for (auto& row : rows)
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
    if (rows.isEmpty() || rows.first().split(QLatin1Char('\t')).size() < 2)
        return unexpected(origin +
                          QStringLiteral(": the first row must name the languages after the key column"));
    // With the header "key, English, Spanish" in three cells, the languages are English and
    // Spanish, and a row's first text belongs to English.
    QStringList languages = rows.first().split(QLatin1Char('\t'));
    languages.removeFirst();
    QHash<QString, QStringList> texts;
    for (qsizetype index = 1; index < rows.size(); ++index) {
        if (rows[index].trimmed().isEmpty())
            continue;
        QStringList cells = rows[index].split(QLatin1Char('\t'));
        const QString key = cells.takeFirst();
        QStringList row;
        // Each row is made exactly as long as the list of languages, because text() indexes it by
        // column unchecked. A short row is padded with empty texts, and surplus cells are ignored.
        for (qsizetype column = 0; column < languages.size(); ++column)
            row.append(column < cells.size() ? cell_text(cells[column]) : QString());
        // A key that appears twice keeps the texts of its later row.
        texts.insert(key, row);
    }
    // A sheet with a bad first row has returned by now, so the former languages and texts stay in
    // use.
    m_languages = languages;
    m_texts = texts;
    if (!m_languages.contains(m_language))
        m_language = m_languages.first();
    apply_all();
    return {};
}

Expected<void> Localization::read_sheet(const QString& name)
{
    const QString path = ScreenFiles::path(name, m_folder);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unexpected(QStringLiteral("Cannot read the translation sheet ") + path + QStringLiteral(": ") +
                          file.errorString());
    return read_sheet_text(QString::fromUtf8(file.readAll()), path);
}

bool Localization::set_language(const QString& language)
{
    if (!m_languages.contains(language))
        return false;
    m_language = language;
    // Font and tracked texts are renewed before the signal, so its listeners find the new language
    // in force.
    apply_font();
    apply_all();
    emit language_changed(language);
    return true;
}

QString Localization::text(const QString& key) const
{
    return text(m_language, key);
}

QString Localization::text(const QString& language, const QString& key) const
{
    // An unknown key is returned as it is, which shows up on screen. A known key whose cell is
    // empty, or whose language has no column, falls back to English and then to the key itself.
    const auto found = m_texts.constFind(key);
    if (found == m_texts.constEnd())
        return key;
    const qsizetype column = m_languages.indexOf(language);
    if (column >= 0 && !found->at(column).isEmpty())
        return found->at(column);
    const qsizetype english = m_languages.indexOf(QStringLiteral("English"));
    return english >= 0 && !found->at(english).isEmpty() ? found->at(english) : key;
}

void Localization::track(QWidget& root)
{
    m_roots.removeAll(nullptr);
    bool covered = false;
    // Walks up from the root through its parents. If one of them is tracked, apply_all() reaches
    // this tree through it, and a second entry would only repeat the work.
    for (const QWidget* current = &root; current && !covered; current = current->parentWidget())
        covered = m_roots.contains(current);
    if (!covered)
        m_roots.append(&root);
    apply_tree(root);
}

void Localization::follow(QWidget& root)
{
    apply_tree(root);
    // The root is the connection's context, so the connection ends with it and the captured
    // reference is not used after its destruction.
    connect(this, &Localization::language_changed, &root, [this, &root] { apply_tree(root); });
}

void Localization::set_key(QWidget& widget, const QString& key)
{
    widget.setProperty(key_property, key);
    instance().apply(widget);
}

void Localization::apply(QWidget& widget) const
{
    if (const QString tip = widget.property(tooltip_key_property).toString(); !tip.isEmpty())
        widget.setToolTip(text(tip));
    // The tooltip has its own key and is set before this, so a widget with only a tooltip key is
    // still served.
    const QString key = widget.property(key_property).toString();
    if (key.isEmpty())
        return;
    const QString shown = text(key);
    if (auto* label = qobject_cast<QLabel*>(&widget))
        label->setText(shown);
    else if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        button->setText(shown);
    else if (auto* area = qobject_cast<QTextEdit*>(&widget))
        area->setPlainText(shown);
    // A field of any kind shows the text as its placeholder.
    else if (widget.metaObject()->indexOfProperty("placeholderText") >= 0)
        widget.setProperty("placeholderText", shown);
}

void Localization::apply_all()
{
    m_roots.removeAll(nullptr);
    for (const auto& root : std::as_const(m_roots))
        apply_tree(*root);
}

void Localization::apply_font() const
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Remembers the font in force before the first change made here. Later fonts are built from
    // it, so going from Chinese to English drops the Han face again.
    if (!m_interface_font)
        m_interface_font = QApplication::font();
    QFont font = *m_interface_font;
    // The Han face goes first because earlier families are preferred; the interface families still
    // serve what it lacks.
    if (const QStringList han = han_families(m_language); !han.isEmpty())
        font.setFamilies(han + m_interface_font->families());
    // Going between two languages without a Han face leaves the font equal, which spares restyling
    // every window.
    if (font == QApplication::font())
        return;
    QApplication::setFont(font);
    // A style sheet fixes the fonts of its widgets when it styles them; styled again, they
    // take the new face.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!window->styleSheet().isEmpty())
            window->setStyleSheet(window->styleSheet());
}

void Localization::apply_tree(QWidget& root) const
{
    // findChildren() goes through all levels below the root but leaves out the root itself.
    apply(root);
    for (auto* widget : root.findChildren<QWidget*>())
        apply(*widget);
}

} // namespace platform
