/*
 * Steps the engine by hand, one step call per frame, and checks which component callbacks and
 * routines run in it. Recorder components append their callbacks to one list per test, so a single
 * comparison fixes both what ran and in what order. Two endless coroutines do the same for
 * routines by writing to variables that the test owns. The engine is one instance for the whole
 * process, so the fixture resets it before and after each test.
 */
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/screens/screen_service.h"
#include "tests/support/printers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using platform::Component;
using platform::Engine;

namespace {

// Holds the list by reference, so that all recorders of a test write into one sequence and their
// relative order can be compared.
struct Recorder : Component {
    explicit Recorder(QWidget& widget, QStringList& calls, QString name,
                      Updates updates = Updates::each_frame)
        : Component(widget, updates), calls(calls), name(std::move(name))
    {
    }
    void wake() override { calls << name + ".wake"; }
    void start() override { calls << name + ".start"; }
    void update() override { calls << name + ".update"; }
    // The suffix tells whether the component still counted as active when told. Tests expect the
    // plain form, so a component told too early fails the comparison.
    void on_destroyed() override { calls << name + (is_active() ? ".destroyed while active" : ".destroyed"); }
    QStringList& calls;
    QString name;
};

class EngineTest : public testing::Test {
protected:
    void SetUp() override { Engine::instance().reset(); }
    void TearDown() override { Engine::instance().reset(); }
    Engine& engine = Engine::instance();
    // Only the display synchronisation test shows this window. The others expect components in it
    // to run all the same, so hidden here means an explicit hide on the widget or on a parent
    // inside the window.
    QWidget window;
};

// Counts once before the first await, so the starting call already gives 1 and each later frame
// adds one. It never returns, so it has to be ended through its host. The coroutine keeps only the
// reference, so the counter must outlive it.
platform::Routine count_frames(int& frames)
{
    ++frames;
    for (;;) {
        co_await platform::NextFrame{};
        ++frames;
    }
}

platform::Routine tick_every(double seconds, QList<double>& ticks)
{
    // Made once, outside the loop, because reuse is what is tested: if the object kept its first
    // deadline, every await after the first would be due at once.
    platform::WaitSeconds wait{seconds};
    for (;;) {
        co_await wait;
        ticks << Engine::instance().time();
    }
}

} // namespace

TEST_F(EngineTest, FrameRunsWakeStartUpdateInCreationOrderThenDestroysAtTheEnd)
{
    QStringList calls;
    auto* first_widget = new QWidget(&window);
    auto* second_widget = new QWidget(&window);
    new Recorder(*first_widget, calls, "a");
    new Recorder(*second_widget, calls, "b");

    engine.step(0.1);
    // The phases run across all components: every wake comes before the first start, and every
    // start before the first update.
    EXPECT_EQ(calls, (QStringList{"a.wake", "b.wake", "a.start", "b.start", "a.update", "b.update"}));

    calls.clear();
    // Turns null when the widget is deleted, so the deletion can be seen without touching the old
    // pointer.
    QPointer<QWidget> destroyed = first_widget;
    engine.destroy(*first_widget);
    EXPECT_FALSE(window.children().contains(first_widget)) << "detaching is immediate";
    EXPECT_TRUE(first_widget->isHidden());
    EXPECT_FALSE(first_widget->isVisibleTo(&window));
    engine.step(0.1);
    // The destroyed component gets no update in this frame, and hears of its end only after the
    // others have updated.
    EXPECT_EQ(calls, (QStringList{"b.update", "a.destroyed"}));
    EXPECT_TRUE(destroyed.isNull()) << "gone at the end of the frame";
}

// A component that waits hidden is woken, started and updated once it is shown, in creation
// order with the others, however it comes to be shown: itself shown, a parent shown, or moved
// from under a hidden parent to a shown one.
TEST_F(EngineTest, AHiddenComponentWakesStartsAndUpdatesInOrderOnceShown)
{
    enum class Reveal { itself, parent, moved };
    for (const Reveal reveal : {Reveal::itself, Reveal::parent, Reveal::moved}) {
        engine.reset();
        QStringList calls;
        auto* hidden_parent = new QWidget(&window);
        auto* shown_parent = new QWidget(&window);
        auto* waiting = new QWidget(hidden_parent);
        new Recorder(*waiting, calls, "a");
        new Recorder(*new QWidget(shown_parent), calls, "b");
        if (reveal == Reveal::itself)
            waiting->hide();
        hidden_parent->hide();
        engine.step(0.1);
        // The second step shows that waking and starting happen once, and that the hidden
        // component stays silent however many frames pass.
        engine.step(0.1);
        EXPECT_EQ(calls, (QStringList{"b.wake", "b.start", "b.update", "b.update"}));

        calls.clear();
        if (reveal == Reveal::moved)
            waiting->setParent(shown_parent);
        else
            hidden_parent->show();
        // QWidget::setParent leaves a widget hidden, so the moved case needs this call too. In the
        // parent case, showing the parent has to be enough.
        if (reveal != Reveal::parent)
            waiting->show();
        engine.step(0.1);
        // "a" wakes frames later than "b" yet updates before it, because the place in the order
        // comes from creation, not from waking.
        EXPECT_EQ(calls, (QStringList{"a.wake", "a.start", "a.update", "b.update"}))
            << "revealed: " << int(reveal);
        // The list belongs to this round, so the widgets whose recorders write to it go before it
        // does. The waiting widget goes with whichever parent it ended under.
        delete hidden_parent;
        delete shown_parent;
    }
}

// A window that goes before the frame ends takes the widgets destroyed in it along, and their
// components hear it before they go.
TEST_F(EngineTest, AWindowGoneBeforeTheFrameEndsStillTellsItsDestroyedComponents)
{
    QStringList calls;
    auto other = std::make_unique<QWidget>();
    auto* doomed = new QWidget(other.get());
    new Recorder(*doomed, calls, "a");
    QPointer<QWidget> watched = doomed;
    engine.destroy(*doomed);
    // destroy() takes a widget out of its parent's children at once, as the first test shows, yet
    // the end of the window must still reach it, with no step in between.
    other.reset();
    EXPECT_EQ(calls, QStringList{"a.destroyed"});
    EXPECT_TRUE(watched.isNull());
    engine.step(0.1);
    // The frame that follows must not tell the component a second time.
    EXPECT_EQ(calls, QStringList{"a.destroyed"});
}

TEST_F(EngineTest, HiddenComponentsNeitherUpdateNorRunRoutines)
{
    QStringList calls;
    auto* widget = new QWidget(&window);
    auto* recorder = new Recorder(*widget, calls, "a");
    int frames = 0;
    engine.step(0.1);
    recorder->start_routine(count_frames(frames));
    EXPECT_EQ(frames, 1) << "the first step runs inside the starting call";

    engine.step(0.1);
    EXPECT_EQ(frames, 2);
    widget->hide();
    engine.step(0.1);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(recorder->running_routines(), 0) << "hiding the host ends its routines";
    // The steps before the hide give two updates, and the one after it gives none.
    EXPECT_EQ(calls.count("a.update"), 2);
}

TEST_F(EngineTest, AComponentWithNothingToDoEachFrameWakesStartsAndRunsRoutinesButIsNotUpdated)
{
    QStringList calls;
    auto* widget = new QWidget(&window);
    auto* recorder = new Recorder(*widget, calls, "a", Component::Updates::never);
    new Recorder(*new QWidget(&window), calls, "b");
    engine.step(0.1);
    int frames = 0;
    recorder->start_routine(count_frames(frames));
    engine.step(0.1);
    // One count comes from the starting call and one from the single step after it.
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(calls, (QStringList{"a.wake", "b.wake", "a.start", "b.start", "b.update", "b.update"}));
}

TEST_F(EngineTest, ReusableWaitMeasuresEachAwaitFromItsStart)
{
    QStringList calls;
    auto* recorder = new Recorder(window, calls, "a");
    QList<double> ticks;
    recorder->start_routine(tick_every(0.7, ticks));
    // Thirty frames of 0.1 make 3.0 seconds, so waits of 0.7 end near 0.7, 1.4, 2.1 and 2.8. A
    // fifth would need 3.5.
    for (int frame = 0; frame < 30; ++frame)
        engine.step(0.1);
    ASSERT_EQ(ticks.size(), 4);
    EXPECT_NEAR(ticks[0], 0.7, 1e-6);
    EXPECT_NEAR(ticks[1], 1.4, 1e-6);
    EXPECT_NEAR(ticks[3], 2.8, 1e-6);
}

TEST_F(EngineTest, TimeScaleScalesFrameTime)
{
    engine.set_time_scale(0.5);
    engine.step(0.2);
    EXPECT_DOUBLE_EQ(engine.frame_time(), 0.1);
    EXPECT_DOUBLE_EQ(engine.unscaled_frame_time(), 0.2);
    // The clock adds up scaled time: 0.2 at half speed moves it by 0.1.
    EXPECT_DOUBLE_EQ(engine.time(), 0.1);
}

// With vertical synchronisation every `count` refreshes, each count-th update request the
// system delivers to the window is a frame; without it the timer drives and requests are
// only paint.
TEST_F(EngineTest, FramesFollowTheWindowsUpdateRequestsWhenSynchronisedToTheDisplay)
{
    // The native window that windowHandle() returns below exists only once the widget has been
    // shown.
    window.show();
    platform::ScreenService::set_window(&window);
    // Each pair is the refresh count and the frames expected from four requests: 0 gives none, 1
    // gives four, and 2 gives 4 / 2 = 2.
    for (const auto& [cuenta, cuadros] : {std::pair{0, 0}, std::pair{1, 4}, std::pair{2, 2}}) {
        platform::ScreenService::set_vertical_sync(cuenta);
        engine.run();
        const long long antes = engine.frame_count();
        for (int refresco = 0; refresco < 4; ++refresco) {
            QEvent actualizacion(QEvent::UpdateRequest);
            // sendEvent delivers before it returns and no event loop runs in between, so a timer
            // cannot add frames to the count.
            QCoreApplication::sendEvent(window.windowHandle(), &actualizacion);
        }
        EXPECT_EQ(engine.frame_count() - antes, cuadros) << "every " << cuenta << " refreshes";
        engine.stop();
    }
    // The fixture resets only the engine, so the window and the count set here are given up by
    // hand.
    platform::ScreenService::reset();
}

// One component of the frame removes another: the removed one is not updated later in that
// frame, and one made during an update starts only in the next frame.
TEST_F(EngineTest, AComponentRemovedDuringAnUpdateIsNotUpdatedAndOneMadeWaitsForTheNextFrame)
{
    struct Remover : Recorder {
        using Recorder::Recorder;
        void update() override
        {
            Recorder::update();
            if (!victim)
                return;
            // A plain delete in the middle of the engine's update pass, not engine.destroy(): the
            // pass has to cope with a component that vanishes ahead of it. Clearing the pointer
            // makes this happen once.
            delete victim;
            victim = nullptr;
            new Recorder(*new QWidget(&widget()), calls, "late");
        }
        QWidget* victim = nullptr;
    };
    QStringList calls;
    auto* remover = new Remover(*new QWidget(&window), calls, "a");
    auto* doomed = new QWidget(&window);
    new Recorder(*doomed, calls, "b");
    new Recorder(*new QWidget(&window), calls, "c");
    engine.step(0.1);
    calls.clear();

    remover->victim = doomed;
    engine.step(0.1);
    EXPECT_EQ(calls, (QStringList{"a.update", "c.update"}));
    calls.clear();
    engine.step(0.1);
    // The late component wakes and starts ahead of all updates of this frame, but updates last, as
    // the newest.
    EXPECT_EQ(calls, (QStringList{"late.wake", "late.start", "a.update", "c.update", "late.update"}));
}

// Removing most components, in one frame and between frames, leaves the rest updated in
// creation order, with those made afterwards after them.
TEST_F(EngineTest, MassRemovalKeepsTheCreationOrderOfTheRest)
{
    QStringList calls;
    std::vector<QWidget*> widgets;
    for (int index = 0; index < 300; ++index) {
        widgets.push_back(new QWidget(&window));
        new Recorder(*widgets.back(), calls, QString::number(index));
    }
    engine.step(0.1);
    QStringList expected;
    for (int index = 0; index < 300; ++index) {
        // Of 300 components, 100 leave through destroy() and 50 through delete (151, 154 and so on
        // up to 298), which mixes both ways of removal. The other 150 must keep their order.
        if (index % 3 == 0)
            engine.destroy(*widgets[index]);
        else if (index % 3 == 1 && index > 150)
            delete widgets[index];
        else
            expected << QString::number(index) + ".update";
    }
    for (int index = 300; index < 400; ++index)
        delete new Recorder(*new QWidget(&window), calls, "passing");
    new Recorder(*new QWidget(&window), calls, "new");
    calls.clear();
    engine.step(0.1);
    // The step before this also carries the wake and start of "new" and the end of the destroyed
    // ones. Only the next frame is updates alone.
    calls.clear();
    engine.step(0.1);
    expected << "new.update";
    EXPECT_EQ(calls, expected);
}

// A sleeping routine costs nothing per frame: it resumes once per waking, in the routine step
// that follows, and a waker of an earlier sleep no longer wakes it.
TEST_F(EngineTest, ASleepingRoutineResumesOnlyWhenWoken)
{
    QStringList calls;
    auto* widget = new QWidget(&window);
    auto* recorder = new Recorder(*widget, calls, "a");
    std::vector<platform::Waker> wakers;
    int resumed = 0;
    // The references are parameters, not captures: captures live in the closure, which is gone
    // after this statement, while parameters are kept in the coroutine's frame.
    recorder->start_routine([](std::vector<platform::Waker>& wakers, int& resumed) -> platform::Routine {
        for (;;) {
            co_await platform::WaitWoken({}, [&wakers](platform::Waker waker) { wakers.push_back(waker); });
            ++resumed;
        }
    }(wakers, resumed));
    // The routine ran up to its first wait inside the starting call, so a waker is there before
    // any frame.
    ASSERT_EQ(wakers.size(), 1U);
    for (int frame = 0; frame < 3; ++frame)
        engine.step(0.1);
    EXPECT_EQ(resumed, 0);

    wakers[0].wake();
    wakers[0].wake();
    EXPECT_EQ(resumed, 0) << "never inside the waking call";
    // The first step resumes the routine once for both wakes and it sleeps again. The second shows
    // that no wake was left over.
    engine.step(0.1);
    engine.step(0.1);
    EXPECT_EQ(resumed, 1);
    ASSERT_EQ(wakers.size(), 2U);
    wakers[0].wake();
    engine.step(0.1);
    EXPECT_EQ(resumed, 1) << "an old waker";

    wakers[1].wake();
    // The wake is already pending when the host is hidden. Ending the routine wins, so it does not
    // resume.
    widget->hide();
    engine.step(0.1);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(recorder->running_routines(), 0) << "hiding the host ends its sleeping routines";
    // This waker has outlived its routine. The call and the step after it only have to return.
    wakers[1].wake();
    engine.step(0.1);
}
