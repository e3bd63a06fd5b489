#include "platform/canvas/scene_node.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::SceneNode;

namespace {

void ExpectNear(const QVector3D& actual, const QVector3D& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-4);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-4);
    EXPECT_NEAR(actual.z(), expected.z(), 1e-4);
}

// A turned, scaled and moved parent with a turned child: the child's world placement
// composes both, and a move along the child's own axes is measured in world units.
struct Chain {
    Chain()
    {
        parent.local.position = QVector3D(5, 0, 0);
        parent.local.rotation = QQuaternion::fromAxisAndAngle(0, 0, 1, 90);
        parent.local.scale = QVector3D(2, 3, 4);
        child->local.position = QVector3D(1, 1, 0);
        child->local.rotation = QQuaternion::fromAxisAndAngle(1, 0, 0, 90);
        child->local.scale = QVector3D(1, 0.5f, 2);
    }
    SceneNode parent{QStringLiteral("parent")};
    SceneNode* child = new SceneNode(QStringLiteral("child"), &parent);
};

TEST(SceneNode, WorldPlacementComposesTheParentsPlacement)
{
    Chain chain;
    // (1, 1, 0) scaled to (2, 3, 0), turned a quarter about z to (-3, 2, 0), moved by 5.
    ExpectNear(chain.child->world_position(), QVector3D(2, 2, 0));
    ExpectNear(chain.child->world_scale(), QVector3D(2, 1.5f, 8));
    ExpectNear(chain.child->world_rotation().rotatedVector(QVector3D(0, 1, 0)), QVector3D(0, 0, 1));
    EXPECT_EQ(chain.parent.child_nodes(), QList<SceneNode*>{chain.child});
    EXPECT_EQ(chain.child->parent_node(), &chain.parent);
}

TEST(SceneNode, MovingAlongItsOwnAxesCoversTheWorldDistanceWhateverTheParent)
{
    const struct {
        QVector3D distance;
        QVector3D world_move;
    } cases[] = {
        // The child's own axes x, y, z point along the world's y, z and x.
        {QVector3D(0, 3, 0), QVector3D(0, 0, 3)},
        {QVector3D(0, 0, 2), QVector3D(2, 0, 0)},
        {QVector3D(1, 0, 0), QVector3D(0, 1, 0)},
    };
    for (const auto& test : cases) {
        Chain chain;
        const QVector3D before = chain.child->world_position();
        chain.child->translate_in_own_axes(test.distance);
        ExpectNear(chain.child->world_position() - before, test.world_move);
    }
}

TEST(SceneNode, AParentFlatAlongAnAxisCarriesNoMoveAlongIt)
{
    SceneNode parent;
    parent.local.scale = QVector3D(0, 1, 1);
    auto* child = new SceneNode(QString(), &parent);
    child->translate_in_own_axes(QVector3D(4, 2, 0));
    EXPECT_TRUE(std::isfinite(child->local.position.x()));
    ExpectNear(child->local.position, QVector3D(0, 2, 0));
}

} // namespace
