// The translation API and the core's text helpers are used side by side in views: their names must
// not collide.
#include <gtest/gtest.h>

#include "i18n/i18n.hpp"
#include "tessarine/library/model/titles.hpp"
#include "tessarine/text/unicode.hpp"

using namespace tessarine::app;

namespace tessarine {
namespace {

TEST(I18nHeaders, CoexistWithCoreTextHelpers) { EXPECT_EQ(ui_text(T::MenuFile), strings()[0]); }

}  // namespace
}  // namespace tessarine
