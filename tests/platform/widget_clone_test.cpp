/*
 * Checks that clone_widget gives the same widgets as reading the description again. Both trees are
 * turned into lines of text by Describe, so a mismatch prints as a difference between two lists.
 * The parameterized tests run over the built-in scene template and over a small description that
 * sets something on each kind. Widgets marked as place-only or on-demand are expected to be absent
 * from a copy of the whole tree, and the on-demand ones are then copied one at a time. The last
 * test covers a kind that cannot be copied.
 */
#include "platform/screens/screen_files.h"
#include "platform/screens/screen_loader.h"
#include "platform/screens/widget_clone.h"
#include "platform/widgets/image_element.h"
#include "platform/widgets/text_field.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// What a person could tell apart in a widget tree: kinds, names, places, sizes, visibility,
// texts, tints and the values given with the description, one line per widget.
void Describe(const QWidget& widget, const QString& indent, QStringList& lines)
{
    QString line = indent + QString::fromLatin1(widget.metaObject()->className()) + QLatin1Char(' ') +
                   widget.objectName();
    const QRect place = widget.geometry();
    line +=
        QStringLiteral(" %1,%2 %3x%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
    line += QStringLiteral(" min %1x%2").arg(widget.minimumWidth()).arg(widget.minimumHeight());
    line += QStringLiteral(" max %1x%2").arg(widget.maximumWidth()).arg(widget.maximumHeight());
    line += QStringLiteral(" font=") + widget.font().toString();
    // isHidden() is asked instead of isVisible(), because these trees are never shown and
    // isVisible() would be false for every widget in them.
    line += widget.isHidden() ? QStringLiteral(" hidden") : QString();
    // property() returns an invalid QVariant for a name the widget does not have, so one list
    // serves all kinds: a QLabel adds "text" and "alignment" and skips "placeholderText". The
    // two-argument arg() fills both places in one pass, so a value that itself contains "%1" is
    // left as it is.
    for (const char* name : {"text", "placeholderText", "multiLine", "flat", "alignment", "plainText"})
        if (const QVariant value = widget.property(name); value.isValid())
            line += QStringLiteral(" %1=%2").arg(QString::fromLatin1(name), value.toString());
    // HexArgb includes the alpha, so two tints that differ only in opacity give different lines.
    if (auto* image = qobject_cast<const ImageElement*>(&widget))
        line += QStringLiteral(" colour=") + image->colour().name(QColor::HexArgb);
    for (const QByteArray& name : widget.dynamicPropertyNames())
        line += QStringLiteral(" %1:%2").arg(QString::fromLatin1(name),
                                             widget.property(name.constData()).toString());
    line += QStringLiteral(" style=") + widget.styleSheet();
    lines << line;
    // The order of children() is also the stacking order of siblings, so a copy with two siblings
    // swapped does not match. Children that are not widgets are passed over.
    for (QObject* child : widget.children())
        if (auto* below = qobject_cast<QWidget*>(child))
            Describe(*below, indent + QStringLiteral("  "), lines);
}

QStringList Describe(const QWidget& widget)
{
    QStringList lines;
    Describe(widget, QString(), lines);
    return lines;
}

// The widgets a copy leaves out (those that only mark a place and those made when needed),
// and the description without them.
bool LeftOut(const QWidget& widget)
{
    // A widget without the property gives an invalid QVariant, which toBool() turns into false, so
    // unmarked widgets count as copied.
    return widget.property(place_only_property).toBool() || widget.property(on_demand_property).toBool();
}

QStringList LeftOutNames(const QWidget& widget)
{
    QStringList names;
    for (const QWidget* below : widget.findChildren<QWidget*>())
        if (LeftOut(*below))
            names << below->objectName();
    return names;
}

QStringList DescribeWithoutLeftOut(QWidget& widget)
{
    // Deleting a widget also takes it out of its parent's children, so the description made
    // afterwards has no line for it. The tree passed in is changed for good.
    for (QWidget* below : widget.findChildren<QWidget*>())
        if (LeftOut(*below))
            delete below;
    return Describe(widget);
}

// Every kind a copy knows, each with what a description sets on it, and a hidden child.
constexpr char every_kind[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>modelo</class>
 <widget class="QWidget" name="modelo">
  <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>200</height></rect></property>
  <property name="role" stdset="0"><string>node</string></property>
  <widget class="QFrame" name="marco"><property name="geometry"><rect><x>1</x><y>2</y><width>30</width><height>40</height></rect></property>
   <property name="maximumSize"><size><width>60</width><height>80</height></size></property>
   <property name="font"><font><pointsize>15</pointsize><bold>true</bold></font></property>
   <widget class="QLabel" name="etiqueta"><property name="text"><string>Hola</string></property><property name="alignment"><set>Qt::AlignCenter</set></property></widget>
  </widget>
  <widget class="QLineEdit" name="linea"><property name="placeholderText"><string>Name</string></property></widget>
  <widget class="QPlainTextEdit" name="texto"><property name="plainText"><string>Once</string></property></widget>
  <widget class="QPushButton" name="boton"><property name="text"><string>Go</string></property><property name="flat"><bool>true</bool></property><property name="visible"><bool>false</bool></property></widget>
  <widget class="platform::ImageElement" name="imagen"><property name="colour"><color><red>1</red><green>2</green><blue>3</blue></color></property></widget>
  <widget class="QWidget" name="sitio"><property name="placeOnly" stdset="0"><bool>true</bool></property></widget>
  <widget class="QPushButton" name="aPedido"><property name="text"><string>Later</string></property><property name="onDemand" stdset="0"><bool>true</bool></property></widget>
  <widget class="platform::TextField" name="campo"><property name="placeholderText"><string>Say</string></property><property name="multiLine"><bool>true</bool></property></widget>
 </widget>
</ui>
)";

struct Description {
    const char* name;
    // Empty: the built-in scene template.
    const char* text;
    // How many of its widgets a copy leaves out.
    qsizetype left_out;
};

class WidgetCloneTest : public testing::TestWithParam<Description> {
protected:
    // Reads the parameter's description anew at each call, so two calls give two independent
    // trees. A failed read is recorded as a test failure and returns null, which is why callers
    // assert on the result before using it.
    std::unique_ptr<QWidget> Read()
    {
        QString path = ScreenFiles::path(QStringLiteral("escena.ui"));
        if (*GetParam().text) {
            path = folder.filePath(QStringLiteral("modelo.ui"));
            // The file closes at the end of this block, which flushes the text to disk before
            // read_widgets opens the path.
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(GetParam().text);
        }
        auto read = ScreenLoader::read_widgets(path);
        // The message after << is evaluated only when the expectation fails, so error() is not
        // asked of a successful read.
        EXPECT_TRUE(read) << read.error().toStdString();
        return read ? std::move(read).value() : nullptr;
    }

    QTemporaryDir folder;
};

TEST_P(WidgetCloneTest, ACopyGivesTheWidgetsOfAFreshRead)
{
    std::unique_ptr<QWidget> model = Read();
    // A second tree is needed because DescribeWithoutLeftOut deletes widgets from the one it is
    // given.
    std::unique_ptr<QWidget> fresh = Read();
    ASSERT_TRUE(model && fresh);
    auto copy = clone_widget(*model);
    ASSERT_TRUE(copy) << copy.error().toStdString();
    // The copy was made without a parent, so nothing else deletes it.
    std::unique_ptr<QWidget> owned(*copy);
    EXPECT_EQ(LeftOutNames(*owned), QStringList());
    // This count has to come before the next line, which deletes the very widgets being counted.
    // In every_kind they are "sitio" and "aPedido", hence 2.
    EXPECT_EQ(LeftOutNames(*fresh).size(), GetParam().left_out);
    EXPECT_EQ(Describe(*owned), DescribeWithoutLeftOut(*fresh));
}

// A child made when needed is copied whole on its own, into the parent it is given.
TEST_P(WidgetCloneTest, AChildMadeWhenNeededIsCopiedOnItsOwn)
{
    std::unique_ptr<QWidget> model = Read();
    ASSERT_TRUE(model);
    QWidget parent;
    // A description with no on-demand widget passes through this loop without a check; every_kind
    // brings "aPedido" to it.
    for (const QWidget* below : model->findChildren<QWidget*>()) {
        if (!below->property(on_demand_property).toBool())
            continue;
        auto copy = clone_widget(*below, &parent);
        ASSERT_TRUE(copy) << copy.error().toStdString();
        EXPECT_EQ((*copy)->parentWidget(), &parent);
        // Describe also lists dynamic properties, so the on-demand mark itself must be carried
        // over to the copy.
        EXPECT_EQ(Describe(**copy), Describe(*below));
    }
}

// The empty text of the first case selects escena.ui in Read(). Its 14 is the number of marked
// widgets in that template and has to follow it when marked widgets are added or removed there.
INSTANTIATE_TEST_SUITE_P(Templates, WidgetCloneTest,
                         testing::Values(Description{"scene", "", 14},
                                         Description{"everyKind", every_kind, 2}),
                         [](const testing::TestParamInfo<Description>& info) { return info.param.name; });

TEST(WidgetClone, ATreeWithAKindItCannotMakeIsNotCopiedAndTheErrorNamesIt)
{
    QWidget model;
    // The check box sits two levels down, so the error has to come up through a QFrame that could
    // be copied by itself. The model on the stack owns both widgets.
    auto* frame = new QFrame(&model);
    (new QCheckBox(frame))->setObjectName(QStringLiteral("aviso"));
    auto copy = clone_widget(model);
    ASSERT_FALSE(copy);
    EXPECT_EQ(copy.error(), QStringLiteral("\"aviso\" is a QCheckBox, which a copy cannot make"));
}

} // namespace
