#include "core/command.h"

#include "core/number_text.h"

namespace velmora {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

QString point(float x, float y)
{
    return QStringLiteral("(%1,%2)").arg(numberText(x), numberText(y));
}

} // namespace

QString commandName(const Command &command)
{
    return std::visit(Overloaded{
                          [](const ToolRelease &release) { return toolWord(release.tool); },
                          [](const BlockMerge &) { return toolWord(Tool::Copy); },
                          [](const TypedLine &) { return QStringLiteral("INPUT LINE"); },
                          [](const TypedRings &) { return QStringLiteral("INPUT CIRCLE"); },
                          [](const PenStep &step) {
                              return step.kind == PenStep::Strokes ? QStringLiteral("pen strokes")
                                                                   : QStringLiteral("pen style");
                          },
                          [](const OpenFile &) { return QStringLiteral("open"); },
                          [](const PastePicture &) { return QStringLiteral("paste"); },
                          [](const SaveFile &) { return QStringLiteral("save"); },
                      },
                      command);
}

QString describeCommand(const Command &command)
{
    const QString name = commandName(command);
    return std::visit(
        Overloaded{
            [&](const ToolRelease &release) {
                return QStringLiteral("%1 from %2 to %3")
                    .arg(name, point(release.pressX, release.pressY), point(release.x, release.y));
            },
            [&](const BlockMerge &merge) {
                const QString block = QStringLiteral("%1 of the block from %2 dragged by %3")
                                          .arg(name, point(merge.pressX, merge.pressY), point(-merge.dx, -merge.dy));
                return merge.answer.kind == DestinationAnswer::Typed
                           ? QStringLiteral("%1 to %2").arg(block, point(float(merge.answer.x), float(merge.answer.y)))
                           : QStringLiteral("%1 to the last destination").arg(block);
            },
            [&](const TypedLine &line) {
                return QStringLiteral("%1 from %2 to %3").arg(name, point(line.x1, line.y1), point(line.x2, line.y2));
            },
            [&](const TypedRings &rings) {
                return QStringLiteral("%1 about %2 of radius %3").arg(name, point(rings.x, rings.y)).arg(rings.r);
            },
            [&](const PenStep &) { return name; },
            [&](const OpenFile &open) { return QStringLiteral("%1 %2").arg(name, open.path); },
            [&](const PastePicture &paste) { return QStringLiteral("%1 from %2").arg(name, paste.origin); },
            [&](const SaveFile &save) { return QStringLiteral("%1 to %2").arg(name, save.path); },
        },
        command);
}

} // namespace velmora
