#include "platform/widgets/file_browser.h"

#include "platform/widgets/file_browser_texts.h"
#include "platform/widgets/file_browser_types.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace platform {

namespace {

// Below this width a window is a phone's held upright.
constexpr int narrow_width = 480;

// The dialog in the colours of the screens around it, every text light on a dark ground:
// the screens' light text would otherwise fall on the toolkit's light views and fields.
constexpr char look[] = R"(
#fileBrowser, #fileBrowser QFileDialog { background: #2a3144; }
#fileBrowser QWidget { color: #eef1f6; }
#fileBrowser QAbstractItemView { background: #1d2230; border: 1px solid #3c4560;
    selection-background-color: #505b7c; selection-color: #ffffff; }
#fileBrowser QHeaderView::section { background: #3c4560; color: #eef1f6; border: none;
    border-right: 1px solid #2a3144; padding: 4px 8px; }
#fileBrowser QComboBox { background: #1d2230; border: 1px solid #3c4560; border-radius: 6px; padding: 6px 8px; }
#fileBrowser QToolButton { background: #dfe4ef; border: none; border-radius: 6px; padding: 4px; }
#fileBrowser QToolButton:disabled { background: #8d97b3; }
#fileBrowser QPushButton:disabled { color: #b8c0d4; }
#fileBrowser QMenu { background: #2a3144; border: 1px solid #3c4560; }
#fileBrowser QMenu::item:selected { background: #505b7c; }
#fileBrowser QMenu::item:disabled { color: #b8c0d4; }
)";

QList<FileBrowser::QuickLink>& links()
{
    static QList<FileBrowser::QuickLink> quick_links;
    return quick_links;
}

// The frame on screen, with its title above the dialog; it follows its host's size.
class BrowserFrame : public QWidget {
public:
    BrowserFrame(QWidget& host, const FileBrowser::Request& request) : QWidget(&host)
    {
        setObjectName(QStringLiteral("fileBrowser"));
        setAutoFillBackground(true);
        setStyleSheet(QString::fromLatin1(look));
        auto* layout = new QVBoxLayout(this);
        // A phone's window has no room to spare around the dialog.
        layout->setContentsMargins(4, 4, 4, 4);
        m_title = new QLabel(request.title, this);
        m_title->setObjectName(QStringLiteral("fileBrowserTitle"));
        layout->addWidget(m_title);
        m_dialog = new QFileDialog(this);
        m_dialog->setObjectName(QStringLiteral("fileBrowserDialog"));
        m_dialog->setWindowFlags(Qt::Widget);
        m_dialog->setOption(QFileDialog::DontUseNativeDialog);
        m_dialog->setSizeGripEnabled(false);
        m_dialog->setMinimumSize(0, 0);
        m_dialog->setIconProvider(m_types.get());
        layout->addWidget(m_dialog);
        host.installEventFilter(this);
        setGeometry(host.rect());
    }

    // The dialog's model asks the types from its worker until the dialog is gone.
    ~BrowserFrame() override { delete m_dialog; }

    QFileDialog& dialog() const { return *m_dialog; }
    QString title() const { return m_title->text(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }

private:
    std::unique_ptr<FileBrowserTypes> m_types = std::make_unique<FileBrowserTypes>();
    QLabel* m_title = nullptr;
    QFileDialog* m_dialog = nullptr;
};

QPointer<BrowserFrame>& shown()
{
    static QPointer<BrowserFrame> frame;
    return frame;
}

QString name_filter(const FileBrowser::Request& request)
{
    QStringList patterns;
    for (const QString& extension : request.extensions)
        patterns << QLatin1Char('*') + extension;
    return request.filter_name + QStringLiteral(" (") + patterns.join(u' ') + QLatin1Char(')');
}

void configure(QFileDialog& dialog, const FileBrowser::Request& request)
{
    const bool saving = request.mode == FileBrowser::Mode::save;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (request.media_types.isEmpty())
        dialog.setNameFilter(name_filter(request));
    else
        dialog.setMimeTypeFilters(request.media_types);
    if (saving && !request.extensions.isEmpty())
        dialog.setDefaultSuffix(request.extensions.first().mid(1));
    // A folder that is not there would leave the dialog in the process's working folder.
    const QFileInfo folder(request.folder);
    dialog.setDirectory(!request.folder.isEmpty() && folder.isDir() ? folder.absoluteFilePath()
                                                                    : QDir::homePath());
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(QFileDialog::Accept, request.submit_text);
    QList<QUrl> sidebar;
    for (const FileBrowser::QuickLink& link : links())
        sidebar << QUrl::fromLocalFile(link.path);
    dialog.setSidebarUrls(sidebar);
}

enum class Width { narrow, wide };

// The columns after the name are as wide as what they show, so that sizes and types are
// read whole; the name takes the room left. A phone's window leaves out the date, which
// a wide one shows again: the toolkit keeps the columns of the last dialog between runs.
void fit_columns(QFileDialog& dialog, Width width)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView& header = *view->header();
    header.setStretchLastSection(false);
    header.setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header.count(); ++column)
        header.setSectionResizeMode(column, QHeaderView::ResizeToContents);
    constexpr int date_column = 3;
    if (header.count() > date_column)
        header.setSectionHidden(date_column, width == Width::narrow);
}

} // namespace

void FileBrowser::add_quick_link(const QString& name, const QString& path, const QString& icon)
{
    links().append({name, path, icon});
}

QList<FileBrowser::QuickLink> FileBrowser::quick_links()
{
    return links();
}

void FileBrowser::clear_quick_links()
{
    links().clear();
}

void FileBrowser::show(QWidget& host, Request request)
{
    hide();
    // The toolkit reads its texts as the dialog is made.
    FileBrowserTexts::install();
    auto* frame = new BrowserFrame(host, request);
    shown() = frame;
    QFileDialog& dialog = frame->dialog();
    configure(dialog, request);
    QObject::connect(&dialog, &QFileDialog::filesSelected, frame,
                     [frame, handler = std::move(request.on_success)](const QStringList& paths) {
                         // The dialog is gone before the handler runs, which may open another.
                         if (shown() == frame)
                             hide();
                         if (handler)
                             handler(paths);
                     });
    QObject::connect(&dialog, &QFileDialog::rejected, frame, [frame] {
        if (shown() == frame)
            hide();
    });
    // In a phone's narrow window the buttons keep room for their whole texts; the fields and
    // the folder list give way.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        button->setMinimumWidth(button->sizeHint().width());
    for (QComboBox* list : dialog.findChildren<QComboBox*>()) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(6);
    }
    fit_columns(dialog, host.width() < narrow_width ? Width::narrow : Width::wide);
    // There the fields go without their labels, which their contents explain.
    if (host.width() < narrow_width)
        for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            if (auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(label)))
                widget->hide();
    frame->show();
    frame->raise();
    dialog.show();
}

bool FileBrowser::is_open()
{
    return shown() && shown()->isVisible();
}

void FileBrowser::hide()
{
    if (BrowserFrame* frame = shown()) {
        shown() = nullptr;
        frame->hide();
        frame->deleteLater();
    }
}

QFileDialog* FileBrowser::dialog()
{
    return shown() ? &shown()->dialog() : nullptr;
}

QString FileBrowser::title()
{
    return shown() ? shown()->title() : QString();
}

} // namespace platform
