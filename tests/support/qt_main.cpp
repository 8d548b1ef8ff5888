// The main of Qt test programs whose tests need the application before the first of them runs.

#include <gtest/gtest.h>

#include "support/qt_app.hpp"

int main(int argc, char** argv) {
  tessarine::test::qt_app();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
