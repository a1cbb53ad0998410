/*
 * Turns the arguments into either an exit code or a picture path, using a temporary core
 * application that is destroyed on return, since Qt allows one application object at a time. The
 * parser is first taught Qt's own options, so that they pass without being acted on here. The
 * checks then run in a fixed order: parse errors, help, version, number of pictures. The first
 * that applies prints its text and sets the exit code; otherwise the code stays unset and the
 * caller goes on.
 */
#include "app/command_line.h"

#include "windows/translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace velmora {

namespace {

// The options Qt's application object takes itself, with whether each takes a value.
struct QtOption {
    const char *name;
    bool value;
};
// Names stand without dashes, as the parser expects. The flag decides whether the next argument is
// consumed: in "-style fusion a.png", fusion is the value and only a.png counts as a picture.
constexpr QtOption kQtOptions[] = {
    {"platform", true},      {"platformpluginpath", true},
    {"platformtheme", true}, {"plugin", true},
    {"qmljsdebugger", true}, {"qwindowgeometry", true},
    {"qwindowicon", true},   {"qwindowtitle", true},
    {"session", true},       {"display", true},
    {"geometry", true},      {"style", true},
    {"stylesheet", true},    {"reverse", false},
    {"widgetcount", false},  {"nograb", false},
    {"dograb", false},       {"sync", false},
};

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

CommandLine readCommandLine(int argc, char *argv[])
{
    // A core application only, which needs no display: enough to read and print.
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    // Must come before the texts below, because each is translated at the moment it is looked up.
    installTranslations();

    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "velmora::CommandLine", "A small drawing program for simple technical illustrations: lines, circles, typed\n"
                                "coordinates and block copies on a 492 × 371 drawing, saved as a bitmap or PNG."));
    // Without this, "-style" would be read as the bundled short options s, t, y, l and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    for (const QtOption &option : kQtOptions) {
        QCommandLineOption qt(QLatin1String(option.name));
        if (option.value)
            qt.setValueName(QStringLiteral("value"));
        qt.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qt);
    }
    // This only describes the argument for the help text; the parser accepts any number, so the
    // count is checked below.
    parser.addPositionalArgument(
        QStringLiteral("picture"),
        QCoreApplication::translate("velmora::CommandLine",
                                    "A picture (BMP, PNG, JPEG or GIF) to open in the drawing window."),
        QStringLiteral("[picture]"));

    CommandLine line;
    // Unlike process(), parse() reports failure instead of ending the program itself.
    if (!parser.parse(QCoreApplication::arguments())) {
        print(stderr,
              QCoreApplication::translate("velmora::CommandLine", "velmora: %1\nTry 'velmora --help' for more.\n")
                  .arg(parser.errorText()));
        line.exitCode = 2;
        return line;
    }
    // help-all is a separate option that addHelpOption() registers too, so it is looked up by
    // name.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        print(stdout, parser.helpText());
        line.exitCode = 0;
        return line;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("velmora %1\n").arg(QStringLiteral(VELMORA_VERSION)));
        line.exitCode = 0;
        return line;
    }
    const QStringList pictures = parser.positionalArguments();
    if (pictures.size() > 1) {
        print(stderr,
              QCoreApplication::translate("velmora::CommandLine",
                                          "velmora: one picture at a time can be opened, not %1\nTry 'velmora --help' "
                                          "for more.\n")
                  .arg(pictures.size()));
        line.exitCode = 2;
        return line;
    }
    if (!pictures.isEmpty())
        line.picture = pictures.first();
    return line;
}

} // namespace velmora
