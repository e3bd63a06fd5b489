#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The line of the assertion below, as the log should name it.
int assertion_line = 0;

// Returns how far it got: 1 when the assertion stopped it, 2 when it went on.
int Follows(const int* required)
{
    assertion_line = __LINE__ + 1;
    KOLMA_ASSERT(required != nullptr, return 1);
    return 2;
}

TEST(SoftAssert, AFailureLogsWhereAndWhatThenRecoversAndAHoldingOneIsSilent)
{
    Log::clear();
    const int present = 7;
    EXPECT_EQ(Follows(&present), 2);
    EXPECT_TRUE(Log::lines().isEmpty());

    EXPECT_EQ(Follows(nullptr), 1);
    ASSERT_EQ(Log::lines().size(), 1);
    EXPECT_EQ(Log::lines().first().level, LogLevel::error);
    EXPECT_EQ(Log::lines().first().message,
              QStringLiteral("Soft assertion \"required != nullptr\" failed at %1:%2")
                  .arg(QString::fromUtf8(__FILE__))
                  .arg(assertion_line));
}

// As the only statement of an if, it neither takes the else nor needs braces.
TEST(SoftAssert, StandsAsOneStatement)
{
    Log::clear();
    int recovered = 0;
    bool elseTaken = false;
    if (recovered == 0)
        KOLMA_ASSERT(false, ++recovered);
    else
        elseTaken = true;
    EXPECT_EQ(recovered, 1);
    EXPECT_FALSE(elseTaken);
    EXPECT_EQ(Log::lines().size(), 1);
}

} // namespace
