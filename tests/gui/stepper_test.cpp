#include "ui/stepper.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace kx {
namespace {

TEST(Stepping, ClampsStepsAndRounds) {
    const struct {
        const char* text;
        double low, high, step;
        int direction, decimals;
        double expected;
        const char* why;
    } cases[] = {
        {"7", 1, 10, 5, 1, 0, 10, "held at the high bound"},
        {"3", 1, 10, 5, -1, 0, 1, "held at the low bound"},
        {"abc", 1, 10, 1, 1, 0, 2, "unreadable: from the low bound"},
        {"", 1, 10, 1, 1, 0, 2, "empty: from the low bound"},
        {"nan", 1, 10, 1, 1, 0, 2, "not a number: from the low bound"},
        {"inf", 1, 10, 1, -1, 0, 1, "infinite: from the low bound"},
        {"2.5", 0, 10, 0.5, 1, 1, 3.0, "one decimal"},
        {" 4 ", 1, 10, 1, 1, 0, 5, "blanks around a typed value"},
        {"+4", 1, 10, 1, -1, 0, 3, "a plus sign"},
        {"1e1", 1, 20, 1, 1, 0, 11, "exponent"},
        {"99", 1, 40, 1, -1, 0, 40, "a typed value above the range comes back into it"},
        {"1.5", 0, 10, 1, 1, 0, 2, "a half goes to the even neighbour"},
        {"2.5", 0, 10, 1, 1, 0, 4, "a half goes to the even neighbour"},
        {"0.1", 0, 1, 0.2, 1, 1, 0.3, "binary fractions come out at the decimals"},
        {"5", 10, 1, 1, 1, 0, 6, "bounds given the wrong way round"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(stepped(c.text, c.low, c.high, c.step, c.direction, c.decimals), c.expected) << c.why;
}

TEST(Stepping, TheFieldShowsTheDecimalsAskedFor) {
    EXPECT_EQ(stepper_text(3.0, 1), "3.0");
    EXPECT_EQ(stepper_text(10.0, 0), "10");
    EXPECT_EQ(stepper_text(0.25, 2), "0.25");
    EXPECT_EQ(read_number("12.5"), 12.5);
    EXPECT_EQ(read_number("12,5"), std::nullopt);
    EXPECT_EQ(read_number("-3"), -3.0);
}

TEST(StepperWidget, KeysStepTheFieldAndTypedValuesCount) {
    Stepper stepper(nullptr, 1, 40, 1);
    QSignalSpy changed(&stepper, &Stepper::changed);
    stepper.set_text("12");
    QTest::mouseClick(stepper.plus_key(), Qt::LeftButton);
    EXPECT_EQ(stepper.text(), "13");
    QTest::mouseClick(stepper.minus_key(), Qt::LeftButton);
    QTest::mouseClick(stepper.minus_key(), Qt::LeftButton);
    EXPECT_EQ(stepper.text(), "11");

    stepper.field()->clear();
    QTest::keyClicks(stepper.field(), "39");
    EXPECT_EQ(stepper.value(), 39.0);
    stepper.shift(1);
    stepper.shift(1);
    EXPECT_EQ(stepper.text(), "40");
    EXPECT_GE(changed.count(), 5);

    stepper.set_text("twelve");
    EXPECT_EQ(stepper.value(), std::nullopt);
    stepper.shift(-1);
    EXPECT_EQ(stepper.text(), "1");
}

TEST(StepperWidget, DecimalsShowInTheField) {
    Stepper seconds(nullptr, 0.5, 60, 0.5, 1);
    seconds.set_text("2.5");
    seconds.shift(1);
    EXPECT_EQ(seconds.text(), "3.0");
}

TEST(StepperWidget, DisabledMeansKeysAndFieldAlike) {
    Stepper stepper(nullptr, 1, 40, 1);
    stepper.set_text("7");
    stepper.set_state(KeyState::disabled);
    EXPECT_EQ(stepper.state(), KeyState::disabled);
    EXPECT_FALSE(stepper.plus_key()->isEnabled());
    EXPECT_FALSE(stepper.minus_key()->isEnabled());
    EXPECT_FALSE(stepper.field()->isEnabled());
    QTest::mouseClick(stepper.plus_key(), Qt::LeftButton);
    EXPECT_EQ(stepper.text(), "7");
    stepper.set_state(KeyState::normal);
    EXPECT_EQ(stepper.state(), KeyState::normal);
    EXPECT_TRUE(stepper.plus_key()->isEnabled());
}

}  // namespace
}  // namespace kx
