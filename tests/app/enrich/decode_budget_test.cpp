// Large decodes take turns: while one holds its turn, another large one waits and small ones
// go ahead.

#include "enrich/decode_budget.hpp"

#include <gtest/gtest.h>

using tessarine::app::DecodeBudget;

namespace {

TEST(DecodeBudget, LargeDecodesTakeTurnsAndSmallOnesGoAhead) {
  DecodeBudget budget;
  const qint64 large = DecodeBudget::kShare + 1;
  {
    const DecodeBudget::Ticket first = budget.enter(large);
    EXPECT_TRUE(first.takes_turns());
    EXPECT_FALSE(budget.try_enter(large)) << "a second large decode while one runs";
    auto small = budget.try_enter(DecodeBudget::kShare);
    ASSERT_TRUE(small);
    EXPECT_FALSE(small->takes_turns());
  }
  auto next = budget.try_enter(large);
  ASSERT_TRUE(next) << "the turn passes on when the first is done";
  EXPECT_TRUE(next->takes_turns());
}

}  // namespace
