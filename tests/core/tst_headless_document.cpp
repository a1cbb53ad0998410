#include "core/command.h"
#include "core/document.h"
#include "core/draw_settings.h"
#include "core/swatch.h"
#include "image_difference.h"
#include "surface/palette.h"
#include "surface/surface.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace velmora;

Q_DECLARE_METATYPE(velmora::Command)

// The document alone, with no window anywhere: this test links the core and nothing above it.
class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    void everyCommandDrawsAndUndoes_data();
    void everyCommandDrawsAndUndoes();
    void warningsAreSaidOncePerValue();
    void fileIsTheOneLastOpenedOrSaved();
    void openDrawUndoSaveAndRestore();
};

namespace {

// A LINE along the top of the drawing, clear of the swatch, to copy and erase.
const ToolRelease kTopLine{Tool::Line, Qt::LeftButton, {}, 100, 120, 300, 120};
// Where the swatch is drawn, at every thickness of the pen.
constexpr QRect kSwatchRect(160, 30, 90, 40);

QImage drawingOf(const Document &document)
{
    return document.surface().image().copy();
}

// Whether rect holds every pixel where a and b differ.
bool holdsEveryDifference(const QImage &a, const QImage &b, const QRect &rect)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && !rect.contains(x, y))
                return false;
    return true;
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

void TestDocument::everyCommandDrawsAndUndoes_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("step"); // the undo step it makes; empty: none, it stays through undo

    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(paletteColour(kBlue));
    QTest::newRow("LINE") << Command(ToolRelease{Tool::Line, Qt::LeftButton, {}, 0, 370, 491, 0}) << "LINE";
    QTest::newRow("HV-LINE") << Command(ToolRelease{Tool::HvLine, Qt::LeftButton, {}, 100, 200, 300, 210}) << "HV-LINE";
    QTest::newRow("CIRCLE") << Command(ToolRelease{Tool::Circle, Qt::RightButton, {}, 250, 200, 280, 200}) << "CIRCLE";
    QTest::newRow("INPUT LINE") << Command(TypedLine{10, 100, 480, 300}) << "INPUT LINE";
    QTest::newRow("INPUT CIRCLE") << Command(TypedRings{246, 185, 40}) << "INPUT CIRCLE";
    QTest::newRow("COPY merge") << Command(BlockMerge{90, 110, -220, -20, {DestinationAnswer::Typed, 100, 250}})
                                << "COPY";
    QTest::newRow("paste") << Command(PastePicture{pngOf(picture), QStringLiteral("a test")}) << "paste";
    QTest::newRow("pen strokes") << Command(PenStep{PenStep::Strokes}) << "";
    QTest::newRow("pen style") << Command(PenStep{PenStep::Style}) << "";
}

void TestDocument::everyCommandDrawsAndUndoes()
{
    QFETCH(Command, command);
    QFETCH(QString, step);
    DrawSettings settings;
    Document document(settings);
    document.perform(kTopLine); // something to copy, and a step before the command's
    const QImage before = drawingOf(document);
    QSignalSpy changed(&document, &Document::changed);
    QSignalSpy steps(&document, &Document::stepsChanged);

    const Change change = document.perform(command);
    QCOMPARE(change.error, QString());
    const QImage after = drawingOf(document);
    QVERIFY2(firstDifference(after, before) != QString(), "the command drew nothing");
    // The view is told once where it changed, and that covers every pixel that did.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed[0][0].toString(), commandName(command));
    QVERIFY(holdsEveryDifference(after, before, changed[0][1].toRect()));

    document.undo();
    if (step.isEmpty()) {
        // No step of its own: the undo takes the line back, and what the command drew stays.
        QCOMPARE(document.history().count(), 1);
        QCOMPARE(document.history().redoText(), QStringLiteral("LINE"));
        QVERIFY(firstDifference(drawingOf(document), after) != QString());
        QCOMPARE(firstDifference(drawingOf(document).copy(kSwatchRect), after.copy(kSwatchRect)), QString());
    } else {
        QCOMPARE(document.history().count(), 2);
        QCOMPARE(document.history().redoText(), step);
        QVERIFY(steps.count() >= 2);
        QCOMPARE(firstDifference(drawingOf(document), before), QString());
        document.redo();
        QCOMPARE(firstDifference(drawingOf(document), after), QString());
    }
}

void TestDocument::warningsAreSaidOncePerValue()
{
    DrawSettings settings;
    Document document(settings);
    QSignalSpy warned(&document, &Document::warned);
    document.perform(TypedLine{491, 10, 20, 371}); // both ends beyond the limits
    QCOMPARE(warned.count(), 2);
    document.perform(TypedRings{490, 370, 5}); // the limits themselves pass
    QCOMPARE(warned.count(), 2);
    // A COPY release takes the block and changes nothing; its merge beyond the limits warns once.
    document.perform(kTopLine);
    const Change release = document.perform(ToolRelease{Tool::Copy, Qt::LeftButton, {}, 90, 110, 310, 130});
    QVERIFY(release.captured.has_value());
    QCOMPARE(document.history().undoText(), QStringLiteral("LINE"));
    document.perform(BlockMerge{90, 110, -220, -20, {DestinationAnswer::Typed, 451, 0}});
    QCOMPARE(warned.count(), 3);
    QCOMPARE(document.history().undoText(), QStringLiteral("COPY"));
}

void TestDocument::fileIsTheOneLastOpenedOrSaved()
{
    QTemporaryDir dir;
    DrawSettings settings;
    Document document(settings);
    QSignalSpy file(&document, &Document::fileChanged);
    QCOMPARE(document.fileName(), QString());
    QVERIFY(document.isSaved());

    // A picture a save writes back whole is saved to again; one of another size is not.
    const QString whole = dir.filePath(QStringLiteral("whole.bmp"));
    const QString small = dir.filePath(QStringLiteral("small.bmp"));
    QImage picture(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    picture.fill(paletteColour(kGreen));
    QVERIFY(picture.save(whole, "BMP") && picture.copy(0, 0, 40, 40).save(small, "BMP"));
    QCOMPARE(document.perform(OpenFile{whole}).error, QString());
    QCOMPARE(document.fileName(), whole);
    QCOMPARE(document.savePath(), whole);
    QVERIFY(document.isSaved());
    QCOMPARE(document.perform(OpenFile{small}).error, QString());
    QCOMPARE(document.fileName(), small);
    QCOMPARE(document.savePath(), QString());
    QCOMPARE(file.count(), 2);

    // A failed open or save changes nothing of it.
    document.perform(kTopLine);
    QVERIFY(!document.isSaved());
    QVERIFY(!document.perform(OpenFile{dir.filePath(QStringLiteral("none.bmp"))}).error.isEmpty());
    QVERIFY(!document.perform(SaveFile{dir.filePath(QStringLiteral("no/folder.bmp"))}).error.isEmpty());
    QCOMPARE(document.fileName(), small);
    QVERIFY(!document.isSaved());
    QCOMPARE(file.count(), 2);

    const QString saved = dir.filePath(QStringLiteral("saved.bmp"));
    QCOMPARE(document.perform(SaveFile{saved}).error, QString());
    QCOMPARE(document.fileName(), saved);
    QCOMPARE(document.savePath(), saved);
    QVERIFY(document.isSaved());
    QCOMPARE(file.count(), 3);
    document.undo();
    QVERIFY(!document.isSaved());
    document.redo();
    QVERIFY(document.isSaved());
}

// What the document must do with no window at all: a picture opened, drawn on, a step undone, the
// drawing saved and drawn on again; then the program killed, and a new document given it all back.
void TestDocument::openDrawUndoSaveAndRestore()
{
    QTemporaryDir dir;
    const QString journals = dir.filePath(QStringLiteral("journals"));
    const QString opened = dir.filePath(QStringLiteral("opened.bmp"));
    const QString saved = dir.filePath(QStringLiteral("saved.png"));
    QImage picture(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    picture.fill(paletteColour(kBrightWhite));
    for (int x = 0; x < 200; ++x)
        picture.setPixel(x + 100, 150, paletteColour(kRed));
    QVERIFY(picture.save(opened, "BMP"));

    QImage drawing;
    QString undoText, redoText;
    int count = 0, index = 0;
    DrawSettings pen;
    {
        DrawSettings settings;
        Document document(settings);
        const auto neverAsked = [](const JournalOffer &) {
            qFatal("a new folder has no journal to offer");
            return JournalAnswer::NotNow;
        };
        QCOMPARE(document.keepJournal(journals, neverAsked), QStringList());
        QCOMPARE(document.perform(OpenFile{opened}).error, QString());
        document.perform(PenStep{PenStep::Strokes});
        document.perform(kTopLine);
        document.perform(ToolRelease{Tool::Circle, Qt::LeftButton, {}, 250, 200, 300, 200});
        document.undo();
        document.perform(TypedRings{100, 300, 30});
        QCOMPARE(document.perform(SaveFile{saved}).error, QString());
        document.perform(PenStep{PenStep::Style});
        document.perform(ToolRelease{Tool::Copy, Qt::LeftButton, {}, 90, 110, 310, 130});
        document.perform(BlockMerge{90, 110, -220, -20, {DestinationAnswer::Typed, 150, 250}});
        document.perform(TypedLine{0, 370, 491, 0});
        document.undo();
        QVERIFY(document.journal()->waitDurable(5000));
        drawing = drawingOf(document);
        undoText = document.history().undoText();
        redoText = document.history().redoText();
        count = document.history().count();
        index = document.history().index();
        pen = settings;
        // Gone without closing: the journal stays for the next start.
    }

    DrawSettings settings;
    Document document(settings);
    std::vector<JournalOffer> offers;
    const QStringList unreadable = document.keepJournal(journals, [&](const JournalOffer &offer) {
        offers.push_back(offer);
        return JournalAnswer::Restore;
    });
    QCOMPARE(unreadable, QStringList());
    QCOMPARE(offers.size(), std::size_t(1));
    QCOMPARE(offers[0].savePath, saved);
    QCOMPARE(offers[0].undoable, index);
    QCOMPARE(offers[0].problem, QString());
    QCOMPARE(firstDifference(drawingOf(document), drawing), QString());
    QCOMPARE(document.history().undoText(), undoText);
    QCOMPARE(document.history().redoText(), redoText);
    QCOMPARE(document.history().count(), count);
    QCOMPARE(document.history().index(), index);
    QCOMPARE(settings.PenStrokes, pen.PenStrokes);
    QCOMPARE(settings.PenStyle, pen.PenStyle);
    QCOMPARE(settings.PenColorNo, pen.PenColorNo);
    // A merge whose question is closed puts its block where the last one went.
    QCOMPARE(settings.CopyX, pen.CopyX);
    QCOMPARE(settings.CopyY, pen.CopyY);
    QCOMPARE(document.savePath(), saved);
    QVERIFY(!document.isSaved()); // given back after a crash, it counts as unsaved
    // The restored steps undo as the old ones did, back to the picture as it was opened.
    while (document.history().index() > 1)
        document.undo();
    QCOMPARE(document.history().undoText(), QStringLiteral("open"));
    QImage start = picture.convertToFormat(QImage::Format_RGB32);
    const QRect belowSwatch(0, 80, kSurfaceWidth, kSurfaceHeight - 80);
    QCOMPARE(firstDifference(drawingOf(document).copy(belowSwatch), start.copy(belowSwatch)), QString());
    document.forgetJournal();
}

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_headless_document.moc"
