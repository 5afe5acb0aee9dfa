/*
 * Test entry point that creates a Qt core application, applies format settings, then runs every
 * Google Test.
 */
#include "model/FormatSettings.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetFormatSettings();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
