#include "core/number_text.h"

#include <QTest>

using namespace velmora;

class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    void numberToText_data();
    void numberToText();
    void textToNumber_data();
    void textToNumber();
};

void TestNumberText::numberToText_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0f << "0";
    QTest::newRow("whole") << 135.0f << "135";
    QTest::newRow("negative") << -2.0f << "-2";
    QTest::newRow("fraction") << 12.5f << "12.5";
    QTest::newRow("a tenth as float") << 0.1f << "0.1";
}

void TestNumberText::numberToText()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(numberText(value), text);
}

void TestNumberText::textToNumber_data()
{
    // What the Integer and Long readings give; a null variant means the text is refused.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("integer");
    QTest::addColumn<QVariant>("longValue");
    const QVariant refused;
    auto both = [](int v) { return QVariant(v); };

    QTest::newRow("digits") << "123" << both(123) << both(123);
    QTest::newRow("zero") << "0" << both(0) << both(0);
    QTest::newRow("spaces around") << "  42 " << both(42) << both(42);
    QTest::newRow("plus sign") << "+7" << both(7) << both(7);
    QTest::newRow("minus sign") << "-15" << both(-15) << both(-15);
    QTest::newRow("decimal") << "12.4" << both(12) << both(12);
    QTest::newRow("point without fraction") << "12." << both(12) << both(12);
    QTest::newRow("fraction without digits before") << ".6" << both(1) << both(1);
    QTest::newRow("exponent") << "1.5e2" << both(150) << both(150);
    QTest::newRow("negative exponent") << "2500E-2" << both(25) << both(25);
    QTest::newRow("2.5 halves to even") << "2.5" << both(2) << both(2);
    QTest::newRow("3.5 halves to even") << "3.5" << both(4) << both(4);
    QTest::newRow("-2.5 halves to even") << "-2.5" << both(-2) << both(-2);
    QTest::newRow("0.5 halves to zero") << "0.5" << both(0) << both(0);
    QTest::newRow("full-width digits") << "１２３" << both(123) << both(123);
    QTest::newRow("full-width minus") << "－４５" << both(-45) << both(-45);
    QTest::newRow("minus sign character") << "\u2212"
                                             "8"
                                          << both(-8) << both(-8);
    QTest::newRow("ideographic spaces around") << "\u3000"
                                                  "9\u3000"
                                               << both(9) << both(9);
    QTest::newRow("full-width point") << "２．５" << both(2) << both(2);

    QTest::newRow("Integer top") << "32767" << both(32767) << both(32767);
    QTest::newRow("Integer bottom") << "-32768" << both(-32768) << both(-32768);
    QTest::newRow("one past Integer top") << "32768" << refused << both(32768);
    QTest::newRow("one past Integer bottom") << "-32769" << refused << both(-32769);
    QTest::newRow("rounds up past Integer top") << "32767.5" << refused << both(32768);
    QTest::newRow("rounds down to Integer bottom") << "-32768.5" << both(-32768) << both(-32768);
    QTest::newRow("Long top") << "2147483647" << refused << both(2147483647);
    QTest::newRow("Long bottom") << "-2147483648" << refused << QVariant(int(-2147483647 - 1));
    QTest::newRow("one past Long top") << "2147483648" << refused << refused;
    QTest::newRow("one past Long bottom") << "-2147483649" << refused << refused;

    QTest::newRow("empty") << "" << refused << refused;
    QTest::newRow("only spaces") << "   " << refused << refused;
    QTest::newRow("letters") << "abc" << refused << refused;
    QTest::newRow("number then letters") << "12px" << refused << refused;
    QTest::newRow("two numbers") << "1 2" << refused << refused;
    QTest::newRow("comma") << "1,5" << refused << refused;
    QTest::newRow("lone sign") << "-" << refused << refused;
    QTest::newRow("lone point") << "." << refused << refused;
    QTest::newRow("two signs") << "--3" << refused << refused;
    QTest::newRow("hexadecimal") << "0x10" << refused << refused;
    QTest::newRow("infinity") << "inf" << refused << refused;
    QTest::newRow("not a number") << "nan" << refused << refused;
    QTest::newRow("huge exponent") << "1e400" << refused << refused;
    QTest::newRow("tab inside") << "1\t2" << refused << refused;
}

void TestNumberText::textToNumber()
{
    QFETCH(QString, text);
    QFETCH(QVariant, integer);
    QFETCH(QVariant, longValue);
    const std::optional<int16_t> i = textToInteger(text);
    QCOMPARE(i.has_value(), integer.isValid());
    if (i)
        QCOMPARE(int(*i), integer.toInt());
    const std::optional<int32_t> l = textToLong(text);
    QCOMPARE(l.has_value(), longValue.isValid());
    if (l)
        QCOMPARE(int(*l), longValue.toInt());
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_number_text.moc"
