#include "platform/widgets/file_browser.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace platform {

namespace {

// Below this width a window is a phone's held upright.
constexpr int narrow_width = 480;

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
        layout->addWidget(m_dialog);
        host.installEventFilter(this);
        setGeometry(host.rect());
    }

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
    dialog.setDirectory(request.folder);
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(QFileDialog::Accept, request.submit_text);
    QList<QUrl> sidebar;
    for (const FileBrowser::QuickLink& link : links())
        sidebar << QUrl::fromLocalFile(link.path);
    dialog.setSidebarUrls(sidebar);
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
