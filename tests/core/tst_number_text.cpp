/*
 * Checks the conversions between numbers and their text in both directions. Each test slot runs
 * once for every row that its _data slot lays down, and fetches the row's columns by name. For
 * reading, one text goes through isNumber, textToInteger and textToLong, so a row fixes all three
 * answers together: a value, refusal as out of range, or refusal as not a number. A value accepted
 * as a Long is also turned back into text and read again. The rows cover rounding, range limits,
 * accepted character forms and very long input.
 */
#include "core/number_text.h"

#include <QTest>

using namespace velmora;

class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs these slots by name: the _data slot must keep the name of its test plus the
    // suffix, or QFETCH finds no columns.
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
    // 0.1f widened to double is 0.10000000149011612, so the text has to come from the float's own
    // precision and not from the digits of the double.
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
    // What the Integer and Long readings give: a value, or the reason the text is refused.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("integer");
    QTest::addColumn<QVariant>("longValue");
    // An invalid QVariant stands for "not a number", and a QVariant holding a string for "out of
    // range". textToNumber tells the cases apart by isValid and by type, so an expected value must
    // be stored as an int.
    const QVariant notNumber;
    const QVariant outOfRange(QStringLiteral("out of range"));
    auto both = [](int v) { return QVariant(v); };

    QTest::newRow("digits") << "123" << both(123) << both(123);
    QTest::newRow("zero") << "0" << both(0) << both(0);
    QTest::newRow("spaces around") << "  42 " << both(42) << both(42);
    QTest::newRow("plus sign") << "+7" << both(7) << both(7);
    QTest::newRow("minus sign") << "-15" << both(-15) << both(-15);
    QTest::newRow("decimal") << "12.4" << both(12) << both(12);
    QTest::newRow("point without fraction") << "12." << both(12) << both(12);
    // .6 lies above the half and rounds to 1; no digit is needed before the point.
    QTest::newRow("fraction without digits before") << ".6" << both(1) << both(1);
    QTest::newRow("exponent") << "1.5e2" << both(150) << both(150);
    QTest::newRow("negative exponent") << "2500E-2" << both(25) << both(25);
    QTest::newRow("exponent with sign and leading zeros") << "1e+0002" << both(100) << both(100);
    // A value exactly halfway goes to the even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2. Rounding
    // halves up would give 3 for the first.
    QTest::newRow("2.5 halves to even") << "2.5" << both(2) << both(2);
    QTest::newRow("3.5 halves to even") << "3.5" << both(4) << both(4);
    QTest::newRow("-2.5 halves to even") << "-2.5" << both(-2) << both(-2);
    QTest::newRow("0.5 halves to zero") << "0.5" << both(0) << both(0);
    QTest::newRow("half with trailing zeros") << "2.50000" << both(2) << both(2);
    // The exponent has to be applied before the half is judged: 25e-1 is 2.5 and gives 2, while
    // 0.35e1 is 3.5 and gives 4.
    QTest::newRow("half written with an exponent") << "25e-1" << both(2) << both(2);
    QTest::newRow("odd half written with an exponent") << "0.35e1" << both(4) << both(4);
    QTest::newRow("minus zero") << "-0" << both(0) << both(0);
    QTest::newRow("small negative rounds to zero") << "-0.4" << both(0) << both(0);
    QTest::newRow("negative half rounds to zero") << "-0.5" << both(0) << both(0);
    // Only an exact half goes to the even side. -0.50001 is past it, so it becomes -1 where -0.5
    // becomes 0.
    QTest::newRow("just past a negative half") << "-0.50001" << both(-1) << both(-1);

    // Decided on the exact value written, which a double would round to a half or off one.
    QTest::newRow("just below a half at Integer top") << "32767.49999999999999999" << both(32767) << both(32767);
    // Doubles near 2.5 lie about 4.4e-16 apart, so the extra 9e-18 would vanish and the tie would
    // give 2 instead of 3.
    QTest::newRow("just above an even half") << "2.500000000000000009" << both(3) << both(3);
    // Near 20000 doubles are about 3.6e-12 apart. The extra 4e-13 would be lost, and the tie would
    // give -20000.
    QTest::newRow("just beyond a negative even half") << "-20000.5000000000004" << both(-20001) << both(-20001);
    // A double would hold this as 3.5 and round it to the even 4.
    QTest::newRow("just below an odd half") << "3.49999999999999999999" << both(3) << both(3);
    QTest::newRow("just above a half, tiny") << "0.5000000000000000000001" << both(1) << both(1);

    QTest::newRow("underflow is zero") << "1E-2777" << both(0) << both(0);
    // Twenty nines do not fit a 64-bit integer, so the exponent's size must be handled without
    // wrapping round. Far below zero it means the value 0, not a refusal.
    QTest::newRow("exponent of countless digits below") << "-1e-99999999999999999999" << both(0) << both(0);
    // Zero digits stay zero whatever the exponent, so this is not out of range although 1e400
    // further down is.
    QTest::newRow("zero with a huge exponent") << "0e99999999999" << both(0) << both(0);
    QTest::newRow("leading zeros after the point, raised") << "0.00001e5" << both(1) << both(1);
    // 12345e-4 is 1.2345: the exponent moves the point in among the digits, and what falls behind
    // it counts only for rounding.
    QTest::newRow("digits lowered into a fraction") << "12345e-4" << both(1) << both(1);
    // Here the point moves the other way, past leading zeros: 0.0000123456e5 is 1.23456.
    QTest::newRow("fraction raised past the point") << "0.0000123456e5" << both(1) << both(1);

    QTest::newRow("full-width digits") << "１２３" << both(123) << both(123);
    QTest::newRow("full-width minus") << "－４５" << both(-45) << both(-45);
    QTest::newRow("full-width exponent") << "１ｅ２" << both(100) << both(100);
    // U+2212 is the typographic minus, a different character from the ASCII hyphen-minus, and is
    // read as the same sign.
    QTest::newRow("minus sign character") << "\u2212"
                                             "8"
                                          << both(-8) << both(-8);
    QTest::newRow("ideographic spaces around") << "\u3000"
                                                  "9\u3000"
                                               << both(9) << both(9);
    QTest::newRow("full-width point") << "２．５" << both(2) << both(2);
    // U+00A0 and U+202F are no-break spaces, which often come along when a number is copied from
    // formatted text.
    QTest::newRow("no-break spaces around") << "\u00a0"
                                               "6\u202f"
                                            << both(6) << both(6);
    QTest::newRow("typographic spaces around") << "\u2003\u2009"
                                                  "6\u200a\u205f"
                                               << both(6) << both(6);

    // Integer is 16 bits wide and Long 32, so from here the two columns can differ.
    QTest::newRow("Integer top") << "32767" << both(32767) << both(32767);
    QTest::newRow("Integer bottom") << "-32768" << both(-32768) << both(-32768);
    QTest::newRow("one past Integer top") << "32768" << outOfRange << both(32768);
    QTest::newRow("one past Integer bottom") << "-32769" << outOfRange << both(-32769);
    // The range is judged after rounding: 32767.5 becomes the even 32768, which no longer fits an
    // Integer.
    QTest::newRow("rounds up past Integer top") << "32767.5" << outOfRange << both(32768);
    // The written value is below the bottom, yet the half goes to the even -32768 and is accepted.
    QTest::newRow("rounds down to Integer bottom") << "-32768.5" << both(-32768) << both(-32768);
    QTest::newRow("Long top") << "2147483647" << outOfRange << both(2147483647);
    // 2147483648 does not fit an int, so negating that literal would not be int arithmetic; the
    // lowest int is built as -2147483647 - 1.
    QTest::newRow("Long bottom") << "-2147483648" << outOfRange << QVariant(int(-2147483647 - 1));
    // The digits alone exceed 32 bits, but the value is 2147483647.4, which rounds to the top of
    // Long. Refusing on the digits before applying the exponent would be wrong.
    QTest::newRow("Long top lowered from more digits") << "21474836474e-1" << outOfRange << both(2147483647);
    QTest::newRow("rounds down to Long bottom") << "-2147483648.5" << outOfRange << QVariant(int(-2147483647 - 1));
    QTest::newRow("one past Long top") << "2147483648" << outOfRange << outOfRange;
    QTest::newRow("one past Long bottom") << "-2147483649" << outOfRange << outOfRange;
    QTest::newRow("rounds up past Long top") << "2147483647.5" << outOfRange << outOfRange;
    // One step past the tie in the row for Long bottom: this rounds to -2147483649 and is refused.
    QTest::newRow("just beyond a half past Long bottom") << "-2147483648.50001" << outOfRange << outOfRange;
    // Long top has ten digits as well, so a digit count alone cannot settle the range.
    QTest::newRow("ten digits") << "9999999999" << outOfRange << outOfRange;
    QTest::newRow("eleven digits") << "10000000000" << outOfRange << outOfRange;
    QTest::newRow("huge exponent") << "1e400" << outOfRange << outOfRange;
    QTest::newRow("exponent of countless digits") << "1e99999999999999999999" << outOfRange << outOfRange;
    QTest::newRow("huge negative") << "-1e400" << outOfRange << outOfRange;

    // A long paste must not take long.
    QTest::newRow("100,000 digits") << QString(100'000, u'9') << outOfRange << outOfRange;
    // Leading zeros add nothing to the size of the number, however many there are.
    QTest::newRow("100,000 zeros before the digits") << QString(100'000, u'0') + "12" << both(12) << both(12);
    // The 1 stands at place 100,001 after the point, so the value is 10^-100001 times 10^100002,
    // which is 10.
    QTest::newRow("100,000 zeros after the point") << "." + QString(100'000, u'0') + "1e100002" << both(10) << both(10);
    // The letter comes last, so the whole text has to be examined before it is refused as no
    // number rather than as out of range.
    QTest::newRow("100,000 digits then a letter") << QString(100'000, u'1') + "x" << notNumber << notNumber;
    QTest::newRow("100,000 spaces") << QString(100'000, u' ') << notNumber << notNumber;
    QTest::newRow("100,000 spaces around") << QString(50'000, u' ') + "5" + QString(50'000, u' ') << both(5) << both(5);

    // From here to the end both columns are invalid, so isNumber must return false as well.
    QTest::newRow("empty") << "" << notNumber << notNumber;
    QTest::newRow("only spaces") << "   " << notNumber << notNumber;
    QTest::newRow("letters") << "abc" << notNumber << notNumber;
    QTest::newRow("number then letters") << "12px" << notNumber << notNumber;
    QTest::newRow("two numbers") << "1 2" << notNumber << notNumber;
    QTest::newRow("comma") << "1,5" << notNumber << notNumber;
    QTest::newRow("lone sign") << "-" << notNumber << notNumber;
    QTest::newRow("lone point") << "." << notNumber << notNumber;
    QTest::newRow("two points") << "1.2.3" << notNumber << notNumber;
    QTest::newRow("two signs") << "--3" << notNumber << notNumber;
    // Spaces are accepted around the number, not between its sign and its digits.
    QTest::newRow("sign after spaces inside") << "- 3" << notNumber << notNumber;
    QTest::newRow("hexadecimal") << "0x10" << notNumber << notNumber;
    QTest::newRow("infinity") << "inf" << notNumber << notNumber;
    QTest::newRow("not a number") << "nan" << notNumber << notNumber;
    QTest::newRow("exponent without digits") << "1e" << notNumber << notNumber;
    QTest::newRow("exponent with only a sign") << "1e-" << notNumber << notNumber;
    QTest::newRow("exponent without a number before") << "e5" << notNumber << notNumber;
    QTest::newRow("exponent after a lone point") << ".e1" << notNumber << notNumber;
    QTest::newRow("fractional exponent") << "1e2.5" << notNumber << notNumber;
    QTest::newRow("tab inside") << "1\t2" << notNumber << notNumber;
    // Tabs and line breaks are refused even at the ends, where spaces are allowed.
    // QString::trimmed would strip them and let these rows through.
    QTest::newRow("tab after") << "12\t" << notNumber << notNumber;
    QTest::newRow("line feed after") << "12\n" << notNumber << notNumber;
    QTest::newRow("line feed before") << "\n12" << notNumber << notNumber;
    QTest::newRow("carriage return and line feed after") << "12\r\n" << notNumber << notNumber;
    QTest::newRow("carriage return after") << "12\r" << notNumber << notNumber;
    QTest::newRow("line feed between spaces") << " 12 \n " << notNumber << notNumber;
    QTest::newRow("vertical tab after") << "12\v" << notNumber << notNumber;
    QTest::newRow("form feed after") << "12\f" << notNumber << notNumber;
    // QChar::isSpace is true for U+0085, U+2028 and U+2029 too, so it cannot serve as the test for
    // an allowed space.
    QTest::newRow("next line after") << "12\u0085" << notNumber << notNumber;
    QTest::newRow("line separator after") << "12\u2028" << notNumber << notNumber;
    QTest::newRow("paragraph separator before") << "\u2029"
                                                   "12"
                                                << notNumber << notNumber;
    // The ogham space mark is drawn as a stroke, which would pass for a minus sign.
    QTest::newRow("ogham space mark before") << "\u1680"
                                                "5"
                                             << notNumber << notNumber;
    QTest::newRow("zero-width space inside") << "1\u200b"
                                                "2"
                                             << notNumber << notNumber;
    // Compatibility forms that would change what was meant: "10²" is not 102.
    QTest::newRow("superscript digit") << "10²" << notNumber << notNumber;
    // Unicode compatibility normalization (NFKC) would turn these into 12, and the next row's
    // single character into "1.", making 1.5. Full-width forms are accepted, these are not.
    QTest::newRow("circled digits") << "①②" << notNumber << notNumber;
    QTest::newRow("digit with full stop") << "⒈5" << notNumber << notNumber;
    // This is a decimal digit to Unicode, and QChar::isDigit accepts it, but the reading takes
    // only ASCII and full-width digits.
    QTest::newRow("Arabic-Indic digits") << "٣" << notNumber << notNumber;
}

void TestNumberText::textToNumber()
{
    QFETCH(QString, text);
    QFETCH(QVariant, integer);
    QFETCH(QVariant, longValue);
    // The dialogs tell "is out of range" from "is not a number" by isNumber.
    QCOMPARE(isNumber(text), integer.isValid());
    // Both kinds of refusal come back as an empty optional, so anything that is not an int is
    // turned into an invalid QVariant before comparing. Only isNumber separates the two kinds.
    auto expected = [](const QVariant &v) { return v.typeId() == QMetaType::Int ? v : QVariant(); };
    const std::optional<int16_t> i = textToInteger(text);
    // The result is widened to int so that both QVariants hold the same type.
    QCOMPARE(i ? QVariant(int(*i)) : QVariant(), expected(integer));
    const std::optional<int32_t> l = textToLong(text);
    QCOMPARE(l ? QVariant(int(*l)) : QVariant(), expected(longValue));
    // What is accepted reads back the same from its own text.
    if (l)
        QCOMPARE(textToLong(numberText(int(*l))), l);
}

// Supplies a main with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_number_text.moc"
