/*
 * Runs each .ui file in the source tree's screens directory through two readers, ScreenReader and
 * a QUiLoader that also knows the platform classes, and compares the two widget trees as text. One
 * line stands for each named widget, with its properties, layout and focus successor, so a
 * mismatch shows which widget differs. Layouts are flattened by two functions that call each
 * other, one for the layout and one for its items. A second suite feeds broken descriptions from
 * memory and compares the whole error text.
 */
#include "platform/screens/screen_reader.h"
#include "platform/widgets/flow_layout.h"
#include "platform/widgets/image_element.h"
#include "platform/widgets/reveal_label.h"
#include "platform/widgets/text_field.h"
#include "tests/support/printers.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QMetaProperty>
#include <QScrollArea>
#include <QSpacerItem>
#include <QUiLoader>

#include <gtest/gtest.h>

using platform::ScreenReader;

namespace {

// Qt's own loader, taught the seam's classes, as the yardstick of what a description means.
class Yardstick : public QUiLoader {
public:
    // QUiLoader calls this virtual for the widgets it builds, passing the class name as the
    // description spells it, namespace included. Names other than these three go to the base
    // class.
    QWidget* createWidget(const QString& class_name, QWidget* parent, const QString& name) override
    {
        QWidget* widget = nullptr;
        if (class_name == QLatin1String("platform::ImageElement"))
            widget = new platform::ImageElement(parent);
        else if (class_name == QLatin1String("platform::TextField"))
            widget = new platform::TextField(parent);
        else if (class_name == QLatin1String("platform::RevealLabel"))
            widget = new platform::RevealLabel(parent);
        else
            return QUiLoader::createWidget(class_name, parent, name);
        // The base createWidget names what it makes, but a widget constructed here starts unnamed,
        // and describe skips unnamed widgets, so the two lists would differ in length.
        widget->setObjectName(name);
        return widget;
    }

    QLayout* createLayout(const QString& class_name, QObject* parent, const QString& name) override
    {
        if (class_name != QLatin1String("platform::FlowLayout"))
            return QUiLoader::createLayout(class_name, parent, name);
        auto* layout = new platform::FlowLayout();
        layout->setObjectName(name);
        // The parent may be a widget or another layout. Only a widget that has no layout yet takes
        // this one at once, since QWidget refuses a second; otherwise the layout is returned
        // unattached for the loader to place.
        if (auto* widget = qobject_cast<QWidget*>(parent); widget && !widget->layout())
            widget->setLayout(layout);
        return layout;
    }
};

// Declared ahead because describe_item and describe_layout call each other for nested layouts.
QString describe_layout(const QLayout* layout);

// An item is a widget, a layout or a spacer, and the accessors for the other kinds return null. A
// widget gives only its name here, as describe writes a line of its own for it. Alignment is the
// number of the Qt flags: 0 for none, 132 for AlignCenter.
QString describe_item(QLayoutItem* item)
{
    if (QWidget* widget = item->widget())
        return QStringLiteral("widget %1 aligned %2").arg(widget->objectName()).arg(int(item->alignment()));
    if (QLayout* inner = item->layout())
        return QStringLiteral("[%1] aligned %2").arg(describe_layout(inner)).arg(int(item->alignment()));
    // A spacer has no object name, so its size hint and policies identify it: 40 by 20, Expanding
    // across and Minimum down, reads "spacer 40x20 7/1".
    if (QSpacerItem* spacer = item->spacerItem())
        return QStringLiteral("spacer %1x%2 %3/%4")
            .arg(spacer->sizeHint().width())
            .arg(spacer->sizeHint().height())
            .arg(int(spacer->sizePolicy().horizontalPolicy()))
            .arg(int(spacer->sizePolicy().verticalPolicy()));
    return QStringLiteral("?");
}

// Gives "none" for a widget without a layout. A QVBoxLayout named v with spacing 6, margins of 9
// and one unaligned widget a reads "QVBoxLayout v spacing 6 margins 9,9,9,9 (widget a aligned 0)".
QString describe_layout(const QLayout* layout)
{
    if (!layout)
        return QStringLiteral("none");
    const QMargins margins = layout->contentsMargins();
    QStringList items;
    for (int index = 0; index < layout->count(); ++index)
        items.append(describe_item(layout->itemAt(index)));
    return QStringLiteral("%1 %2 spacing %3 margins %4,%5,%6,%7 (%8)")
        .arg(QString::fromLatin1(layout->metaObject()->className()), layout->objectName())
        .arg(layout->spacing())
        .arg(margins.left())
        .arg(margins.top())
        .arg(margins.right())
        .arg(margins.bottom())
        .arg(items.join(QStringLiteral("; ")));
}

// Everything a widget was given: its class and place, every standard property a description
// can set, its dynamic properties, its layout with every item, and its place in the focus chain.
QStringList describe(QWidget& root)
{
    QStringList lines;
    // findChildren returns descendants only, so the root is put in first. Both trees are walked in
    // the same child order, which lets the lines be compared by index.
    QList<QWidget*> widgets{&root};
    widgets.append(root.findChildren<QWidget*>());
    for (QWidget* widget : widgets) {
        // Qt gives some of its internal helpers names starting with qt_, such as the viewport of a
        // scroll area; these are not part of a description.
        if (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QStringList parts{QString::fromLatin1(widget->metaObject()->className()),
                          widget->parentWidget() ? widget->parentWidget()->objectName() : QString()};
        const QMetaObject* meta = widget->metaObject();
        // Counting from 0 rather than from propertyOffset takes in the properties inherited from
        // QWidget and QObject.
        for (int index = 0; index < meta->propertyCount(); ++index) {
            const QMetaProperty property = meta->property(index);
            const QByteArray name = property.name();
            // Leaves out values that follow from the current position and size. Limits such as
            // minimumSize and maximumSize are still compared.
            if (name == "pos" || name == "x" || name == "y" || name == "geometry" || name == "size" ||
                name == "width" || name == "height" || name == "frameSize" || name == "rect" ||
                name == "frameGeometry" || name == "normalGeometry" || name == "childrenRect" ||
                name == "childrenRegion" || name == "mapToGlobal")
                continue;
            // A QSize has no string form, so toString alone would make any two sizes look equal. A
            // minimumSize of 40 by 30 becomes "minimumSize=/40x30".
            parts.append(QString::fromLatin1(name) + u'=' + property.read(widget).toString() +
                         (property.read(widget).canConvert<QSize>()
                              ? QStringLiteral("/") +
                                    QString::number(property.read(widget).toSize().width()) + u'x' +
                                    QString::number(property.read(widget).toSize().height())
                              : QString()));
        }
        for (const QByteArray& name : widget->dynamicPropertyNames())
            parts.append(QString::fromLatin1(name) + u':' + widget->property(name.constData()).toString());
        // isHidden is also true of a widget that was merely never shown, as here, so the attribute
        // is needed to pick out those hidden by an explicit call.
        parts.append(QStringLiteral("hidden=%1")
                         .arg(widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->isHidden()));
        // QSizePolicy has no string form either, so its parts are spelled out: Expanding by Fixed
        // with a horizontal stretch of 1 reads "policy=7/0 stretch 1/0".
        parts.append(QStringLiteral("policy=%1/%2 stretch %3/%4")
                         .arg(int(widget->sizePolicy().horizontalPolicy()))
                         .arg(int(widget->sizePolicy().verticalPolicy()))
                         .arg(widget->sizePolicy().horizontalStretch())
                         .arg(widget->sizePolicy().verticalStretch()));
        parts.append(describe_layout(widget->layout()));
        // The focus chain is a ring, so naming each widget's successor is enough to pin down the
        // tab order.
        parts.append(QStringLiteral("next in focus=") +
                     (widget->nextInFocusChain() ? widget->nextInFocusChain()->objectName() : QString()));
        lines.append(widget->objectName() + QStringLiteral(": ") + parts.join(u' '));
    }
    return lines;
}

class ScreenReaderTest : public testing::TestWithParam<QString> {};

// Every shipped screen reads into the very widgets, layouts and focus order that Qt's own
// loader makes of it.
TEST_P(ScreenReaderTest, ReadsEveryScreenAsQtsOwnLoaderDoes)
{
    const QString path = QStringLiteral(KOLMA_SOURCE_DIR "/screens/") + GetParam();
    QFile source(path);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    auto read = ScreenReader::read(source);
    ASSERT_TRUE(read) << read.error().toStdString();
    // The first read has moved the device's position, so it is rewound for the second loader to
    // see the whole file.
    source.seek(0);
    Yardstick yardstick;
    // Loaded without a parent, the widget belongs to the caller; a null result means the loader
    // failed.
    std::unique_ptr<QWidget> expected(yardstick.load(&source));
    ASSERT_NE(expected, nullptr) << yardstick.errorString().toStdString();
    const QStringList ours = describe(**read);
    const QStringList theirs = describe(*expected);
    // Stops the test on unequal lengths, because the loop below indexes both lists by the length
    // of ours.
    ASSERT_EQ(ours.size(), theirs.size());
    for (qsizetype index = 0; index < ours.size(); ++index)
        EXPECT_EQ(ours[index], theirs[index]);
}

// The directory listing makes the cases, so a new .ui file is tested without a change here. The
// test name is the part before the first dot, "login" for "login.ui", and must be unique among the
// files and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pantallas, ScreenReaderTest, testing::ValuesIn([] {
                             QStringList files =
                                 QDir(QStringLiteral(KOLMA_SOURCE_DIR "/screens"))
                                     .entryList({QStringLiteral("*.ui")}, QDir::Files, QDir::Name);
                             return std::vector<QString>(files.begin(), files.end());
                         }()),
                         [](const auto& info) { return info.param.section(u'.', 0, 0).toStdString(); });

struct Defecto {
    const char* nombre;
    const char* texto;
    // The complete expected error, line prefix included, since the test compares for equality.
    const char* dicho;
};

class ScreenReaderFailureTest : public testing::TestWithParam<Defecto> {};

TEST_P(ScreenReaderFailureTest, RefusesTheWholeDescriptionWithTheLineThatFails)
{
    // QBuffer works on this array through the pointer and takes no copy, so the array has to
    // outlive the buffer.
    QByteArray texto(GetParam().texto);
    QBuffer buffer(&texto);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const auto read = ScreenReader::read(buffer);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), QString::fromUtf8(GetParam().dicho));
}

INSTANTIATE_TEST_SUITE_P(
    Defectos, ScreenReaderFailureTest,
    testing::Values(Defecto{"NoDescription", "<html/>", "line 1: this is no screen description"},
                    Defecto{"NoWidget", "<ui version=\"4.0\">\n<class>x</class>\n</ui>",
                            "line 1: the description holds no widget"},
                    Defecto{"UnknownWidget",
                            "<ui version=\"4.0\">\n<widget class=\"QWidget\" name=\"a\">\n"
                            "<widget class=\"QDial\" name=\"b\"/>\n</widget>\n</ui>",
                            "line 3: the widget class QDial is not known"},
                    Defecto{"UnknownLayout",
                            "<ui version=\"4.0\">\n<widget class=\"QWidget\" name=\"a\">\n"
                            "<layout class=\"QGridLayout\" name=\"b\"/>\n</widget>\n</ui>",
                            "line 3: the layout class QGridLayout is not known"},
                    Defecto{"Unfinished", "<ui version=\"4.0\">\n<widget class=\"QWidget\" name=\"a\">\n",
                            "line 3: Premature end of document."}),
    [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
