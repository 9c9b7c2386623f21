// panelctl handshake / backlight / buzzer / touch / rate / palette / draw /
// text / show / crop / erase: the window's operations, one command each, on
// one module or several at once. Each runs the window's own operation
// (DeviceCommands, Palette, CharacterDisplay, PictureCommands, FontDownload)
// with its checks; the graphics page's checks on coordinates are made here,
// before any port opens, as usage errors.
#include "app/CharacterDisplay.h"
#include "app/FontDownload.h"
#include "app/PictureCommands.h"
#include "app/PictureList.h"
#include "cli/Cli.h"
#include "cli/DeviceSession.h"
#include "cli/Fleet.h"
#include "comm/ReportHandler.h"
#include "protocol/Frames.h"
#include "protocol/Models.h"
#include "protocol/Reports.h"

#include <QPoint>
#include <optional>

namespace cli {
namespace {

// As many rectangles and points as the graphics page's lists take.
constexpr int kMaxRects = 19;
constexpr int kMaxPoints = 30;
// How long an erase may take before the module's report.
constexpr int kEraseWaitMs = 30000;

int usageError(const QString& command, const QString& why)
{
    err() << "panelctl " << command << ": " << why << Qt::endl;
    return 2;
}

// What every module command takes: the ports, the rate, the model (its
// screen bounds the coordinates) and the report file.
struct Target {
    QString command;
    QStringList ports;
    int baud = 0;
    const protocol::ModelInfo* model = nullptr;
    QString report;
    std::optional<protocol::ColorRef> fore, back;

    QSize screen() const { return QSize(model->width, model->height); }
};

const QString kModelOption = QStringLiteral("model");
const QString kForeOption = QStringLiteral("fore");
const QString kBackOption = QStringLiteral("back");

void addTargetOptions(QCommandLineParser& p, bool colours)
{
    addPortOptions(p, true, true);
    p.addOption({kModelOption,
                 QStringLiteral("The module, whose screen bounds the coordinates: %1 (default %2).")
                     .arg(protocol::modelNames().join(QStringLiteral(", ")), QLatin1String(protocol::kModels[0].name)),
                 QStringLiteral("MODEL"), QLatin1String(protocol::kModels[0].name)});
    if (colours) {
        p.addOption({kForeOption, QStringLiteral("Foreground colour, RRGGBB in hex: the palette is sent first."), QStringLiteral("RRGGBB")});
        p.addOption({kBackOption, QStringLiteral("Background colour, RRGGBB in hex: the palette is sent first."), QStringLiteral("RRGGBB")});
    }
}

std::optional<protocol::ColorRef> colourOf(const QString& text)
{
    bool ok = text.size() == 6;
    for (const QChar c : text)
        ok = ok && isxdigit(c.toLatin1());
    if (!ok)
        return std::nullopt;
    return protocol::makeColorRef(uint8_t(text.left(2).toInt(nullptr, 16)), uint8_t(text.mid(2, 2).toInt(nullptr, 16)),
                                  uint8_t(text.right(2).toInt(nullptr, 16)));
}

// Parses the common options; -1 to go on, or the exit status (its line printed).
int targetOf(const QCommandLineParser& p, const QString& command, bool colours, Target* t)
{
    t->command = command;
    QString error;
    t->baud = baudOption(p, &error);
    if (t->baud)
        t->ports = portsOption(p, &error);
    if (!error.isEmpty())
        return usageError(command, error);
    if (t->ports.isEmpty())
        return usageError(command, QStringLiteral("needs --port DEV (see panelctl %1 --help)").arg(command));
    if (!(t->model = protocol::modelByName(p.value(kModelOption))))
        return usageError(command, QStringLiteral("--model %1: expected %2").arg(p.value(kModelOption), protocol::modelNames().join(QStringLiteral(" or "))));
    t->report = p.value(QStringLiteral("report"));
    for (const QString& name : colours ? QStringList{kForeOption, kBackOption} : QStringList()) {
        if (!p.isSet(name))
            continue;
        const std::optional<protocol::ColorRef> c = colourOf(p.value(name));
        if (!c)
            return usageError(command, QStringLiteral("--%1 %2: expected six hex digits RRGGBB, such as 000000 or ffffff").arg(name, p.value(name)));
        (name == kForeOption ? t->fore : t->back) = c;
    }
    return -1;
}

// Opens each module and runs the window's operation `op` on it, then waits
// until its bytes have gone out. A check of the window that refuses the
// operation prints its message and fails the module. With colours given the
// palette goes first (as a swatch's pick sends it); without, the module
// draws with the palette it was last given.
int operate(const Target& t, const std::function<bool(DeviceSession&)>& op)
{
    return runOnPorts(t.command, t.ports, t.baud, t.report, [&](DeviceSession& s) {
        if (!s.open(t.model))
            return 1;
        app::Palette& palette = s.tool().palette;
        if (t.fore)
            palette.setForeColor(*t.fore);
        if (t.back)
            palette.setBackColor(*t.back);
        const int boxes = s.boxCount();
        if (t.fore || t.back)
            palette.onSetPalette();
        else
            s.link().markPaletteSet();
        if (!op(s) || s.boxCount() != boxes)
            return s.fail(QStringLiteral("refused (see above)"));
        if (!s.link().waitUntilWritten(5000) || !s.link().isPortOpen())
            return s.fail(QStringLiteral("the bytes did not all go out"));
        return s.failure().isEmpty() ? 0 : 1;
    });
}

std::optional<QVector<int>> numbersOf(const QString& text, int count)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count)
        return std::nullopt;
    QVector<int> values;
    for (const QString& part : parts) {
        bool ok = false;
        values << part.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return values;
}

bool onScreen(QSize screen, int x, int y)
{
    return x >= 0 && y >= 0 && x <= screen.width() && y <= screen.height();
}

QString screenText(QSize s)
{
    return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height());
}

// A word from a fixed set, as the command's first argument.
int wordOf(const QCommandLineParser& p, const QString& command, const QStringList& words, int count = 1)
{
    const QStringList args = p.positionalArguments();
    if (args.size() != count || !words.contains(args.first()))
        return -1;
    return int(words.indexOf(args.first()));
}

// ---- Device buttons ----

// Sends the handshake and waits for the module's answer, as long as the tool waits.
bool handshake(DeviceSession& s)
{
    s.tool().device.onHandshake();
    s.link().waitUntilWritten(2000);
    if (!s.waitFor(comm::ReportHandler::kHandshakeTimeoutMs, [&] { return !s.link().isHandshakePending(); })) {
        s.waitFor(20, {});  // the tool's own line on the failure
        s.fail(QStringLiteral("the module did not answer the handshake at %1 baud").arg(s.link().baud()));
    }
    return true;
}

int runHandshake(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, false);
    if (int r = parse(p, args, QStringLiteral("Sends the handshake; exits 0 only when the module answers (within 200 ms).")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("handshake"), false, &t); r >= 0)
        return r;
    if (!p.positionalArguments().isEmpty())
        return usageError(t.command, QStringLiteral("takes no arguments"));
    return operate(t, handshake);
}

int runBacklight(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, false);
    p.addPositionalArgument(QStringLiteral("on|off"), QStringLiteral("Switch the backlight on or off."));
    if (int r = parse(p, args, QStringLiteral("Switches the module's backlight on or off.")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("backlight"), false, &t); r >= 0)
        return r;
    const int word = wordOf(p, t.command, {QStringLiteral("off"), QStringLiteral("on")});
    if (word < 0)
        return usageError(t.command, QStringLiteral("expected on or off"));
    return operate(t, [word](DeviceSession& s) {
        s.tool().device.setBacklight(word == 1);
        return true;
    });
}

int runBuzzer(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, false);
    if (int r = parse(p, args, QStringLiteral("Sounds the module's buzzer for 100 ms.")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("buzzer"), false, &t); r >= 0)
        return r;
    if (!p.positionalArguments().isEmpty())
        return usageError(t.command, QStringLiteral("takes no arguments"));
    return operate(t, [](DeviceSession& s) {
        s.tool().device.onBuzzer();
        return true;
    });
}

int runTouch(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, false);
    p.addPositionalArgument(QStringLiteral("on|off|calibrate"),
                            QStringLiteral("Switch the touch panel on or off, or start its calibration (the panel is "
                                           "switched on first; the module then waits for three presses)."));
    if (int r = parse(p, args, QStringLiteral("Switches the touch panel on or off, or starts its calibration.")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("touch"), false, &t); r >= 0)
        return r;
    const int word = wordOf(p, t.command, {QStringLiteral("on"), QStringLiteral("off"), QStringLiteral("calibrate")});
    if (word < 0)
        return usageError(t.command, QStringLiteral("expected on, off or calibrate"));
    return operate(t, [word](DeviceSession& s) {
        app::DeviceCommands& device = s.tool().device;
        if (word == 1) {
            device.onTouchOff();
            return true;
        }
        device.onTouchOn();
        if (word == 2)
            device.onTouchCalibrate();
        return true;
    });
}

int runRate(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, false);
    p.addPositionalArgument(QStringLiteral("NEW"), QStringLiteral("The new rate: %1.").arg(protocol::lineRateChoices()));
    if (int r = parse(p, args, QStringLiteral("Changes the line rate of the module and of the tool together: the rate "
                                              "command goes out at the rate in use (--baud), the port reopens at NEW, "
                                              "and a handshake at NEW must be answered.")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("rate"), false, &t); r >= 0)
        return r;
    const int index = p.positionalArguments().size() == 1 ? protocol::lineRateIndex(p.positionalArguments().first().toInt()) : -1;
    if (index < 0)
        return usageError(t.command, QStringLiteral("expected one NEW rate: %1").arg(protocol::lineRateChoices()));
    return operate(t, [index](DeviceSession& s) {
        s.link().onBaudChanged(index);
        if (!s.link().isPortOpen())
            return false;
        return handshake(s);
    });
}

// ---- Palette and drawing ----

int runPalette(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, true);
    if (int r = parse(p, args, QStringLiteral("Sends the palette the module draws with (without --fore or --back, "
                                              "the window's first colours: 000000 on 0000FF).")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("palette"), true, &t); r >= 0)
        return r;
    if (!p.positionalArguments().isEmpty())
        return usageError(t.command, QStringLiteral("takes no arguments"));
    return operate(t, [&t](DeviceSession& s) {
        if (!t.fore && !t.back)
            s.tool().palette.onSetPalette();
        return true;
    });
}

const QString kDrawHelp = QStringLiteral(
    "Draws on the module's screen with its palette, as the graphics page does. SHAPE and its arguments:\n"
    "  clear                       fill the screen with the background colour\n"
    "  rect L,T,R,B...             rectangles (up to 19); --fill fills them\n"
    "  circle X,Y R                a circle wholly on the screen\n"
    "  point X,Y                   one point\n"
    "  points X,Y...               points (up to 30)\n"
    "  line X1,Y1 X2,Y2            a line\n"
    "  polyline X,Y X,Y...         lines through 2 to 30 points\n"
    "Coordinates run from 0 to the screen's width and height.");

int runDraw(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, true);
    p.addOption({QStringLiteral("colour"), QStringLiteral("Draw in the palette's fore or back colour (default fore)."),
                 QStringLiteral("fore|back"), QStringLiteral("fore")});
    p.addOption({QStringLiteral("fill"), QStringLiteral("rect: fill the rectangles instead of outlining them.")});
    p.addPositionalArgument(QStringLiteral("SHAPE"), QStringLiteral("clear, rect, circle, point, points, line or polyline."));
    p.addPositionalArgument(QStringLiteral("ARGS"), QStringLiteral("The shape's coordinates (below)."), QStringLiteral("[ARGS...]"));
    if (int r = parse(p, args, kDrawHelp); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("draw"), true, &t); r >= 0)
        return r;
    const QString colour = p.value(QStringLiteral("colour"));
    if (colour != QLatin1String("fore") && colour != QLatin1String("back"))
        return usageError(t.command, QStringLiteral("--colour %1: expected fore or back").arg(colour));
    const bool fore = colour == QLatin1String("fore");
    QStringList a = p.positionalArguments();
    if (a.isEmpty())
        return usageError(t.command, QStringLiteral("expected a SHAPE: clear, rect, circle, point, points, line or polyline"));
    const QString shape = a.takeFirst();
    const QSize screen = t.screen();
    auto points = [&](int least, int most, QVector<protocol::Pt>* out, QString* why) {
        if (a.size() < least || a.size() > most) {
            *why = QStringLiteral("%1 takes %2 to %3 points X,Y").arg(shape).arg(least).arg(most);
            return false;
        }
        for (const QString& text : a) {
            const std::optional<QVector<int>> v = numbersOf(text, 2);
            if (!v || !onScreen(screen, (*v)[0], (*v)[1])) {
                *why = QStringLiteral("%1: expected X,Y on the screen (%2)").arg(text, screenText(screen));
                return false;
            }
            out->append(protocol::Pt{(*v)[0], (*v)[1]});
        }
        return true;
    };
    QString why;
    protocol::Built built;
    if (shape == QLatin1String("clear")) {
        if (!a.isEmpty())
            return usageError(t.command, QStringLiteral("clear takes no coordinates"));
        built = protocol::cmd::clearScreen();
    } else if (shape == QLatin1String("rect")) {
        if (a.isEmpty() || a.size() > kMaxRects)
            return usageError(t.command, QStringLiteral("rect takes 1 to %1 rectangles L,T,R,B").arg(kMaxRects));
        QVector<protocol::Rect> rects;
        for (const QString& text : a) {
            const std::optional<QVector<int>> v = numbersOf(text, 4);
            // Corners in order and on the screen, as the page's "添加>>" wants them.
            if (!v || !onScreen(screen, (*v)[0], (*v)[1]) || !onScreen(screen, (*v)[2], (*v)[3]) || (*v)[0] > (*v)[2] || (*v)[1] > (*v)[3])
                return usageError(t.command, QStringLiteral("%1: expected L,T,R,B with L <= R and T <= B on the screen (%2)").arg(text, screenText(screen)));
            rects.append(protocol::Rect{(*v)[0], (*v)[1], (*v)[2], (*v)[3]});
        }
        // The page's mode list: back outline, fore outline, fore fill, back fill.
        const int mode = p.isSet(QStringLiteral("fill")) ? (fore ? 2 : 3) : (fore ? 1 : 0);
        built = protocol::cmd::rectangles(protocol::rectOpForMode(mode), rects);
    } else if (shape == QLatin1String("circle")) {
        const std::optional<QVector<int>> c = a.size() == 2 ? numbersOf(a[0], 2) : std::nullopt;
        bool rOk = false;
        const int r = a.size() == 2 ? a[1].toInt(&rOk) : 0;
        if (!c || !rOk)
            return usageError(t.command, QStringLiteral("circle takes X,Y R"));
        const int x = (*c)[0], y = (*c)[1];
        if (!onScreen(screen, x, y) || r < 0 || r > screen.width() - x || r > screen.height() - y || r > x || r > y)
            return usageError(t.command, QStringLiteral("circle %1,%2 %3: the whole circle must lie on the screen (%4)").arg(x).arg(y).arg(r).arg(screenText(screen)));
        built = protocol::cmd::circle(fore, x, y, r);
    } else if (shape == QLatin1String("point") || shape == QLatin1String("points") || shape == QLatin1String("line")
               || shape == QLatin1String("polyline")) {
        QVector<protocol::Pt> pts;
        const bool single = shape == QLatin1String("point"), line = shape == QLatin1String("line");
        const int least = single ? 1 : line || shape == QLatin1String("polyline") ? 2 : 1;
        const int most = single ? 1 : line ? 2 : kMaxPoints;
        if (!points(least, most, &pts, &why))
            return usageError(t.command, why);
        built = single ? protocol::cmd::point(fore, pts[0].x, pts[0].y)
                : line ? protocol::cmd::Line(fore, pts[0].x, pts[0].y, pts[1].x, pts[1].y)
                : shape == QLatin1String("points") ? protocol::cmd::pointSet(fore, pts)
                                                   : protocol::cmd::polyline(fore, pts);
    } else {
        return usageError(t.command, QStringLiteral("unknown shape '%1': expected clear, rect, circle, point, points, line or polyline").arg(shape));
    }
    if (!built.ok())
        return usageError(t.command, built.error);
    return operate(t, [&built](DeviceSession& s) {
        // The graphics page's link checks, then its send.
        comm::LinkController& link = s.link();
        return link.checkIdle(s.host()) && link.checkPortOpen() && link.checkPaletteSet() && link.sendBuilt(built);
    });
}

int runText(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, true);
    p.addOption({QStringLiteral("at"), QStringLiteral("Position of the text's top left corner (default 0,0)."), QStringLiteral("X,Y"), QStringLiteral("0,0")});
    p.addOption({QStringLiteral("size"), QStringLiteral("Character size: 12, 16, 24 or 32 (required; the module needs that font library)."), QStringLiteral("N")});
    p.addOption({QStringLiteral("spacing"), QStringLiteral("Horizontal and vertical spacing between characters, 0 to 255 (default 0,0)."), QStringLiteral("H,V"), QStringLiteral("0,0")});
    p.addOption({QStringLiteral("show"), QStringLiteral("What of the characters is drawn: fore, back, both or none (default both)."),
                 QStringLiteral("WHAT"), QStringLiteral("both")});
    p.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("The text, sent in GBK (at most 200 bytes); \\n in it starts a new line."));
    if (int r = parse(p, args, QStringLiteral("Writes text on the screen, as the text page's \"发送>>\": the spacing, then the "
                                              "text in the palette's colours (--fore and --back set them; otherwise "
                                              "000000 on 0000FF).")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("text"), true, &t); r >= 0)
        return r;
    if (p.positionalArguments().size() != 1)
        return usageError(t.command, QStringLiteral("expected one TEXT (quote it when it holds spaces)"));
    const QString text = p.positionalArguments().first().replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    const std::optional<QVector<int>> at = numbersOf(p.value(QStringLiteral("at")), 2);
    const std::optional<QVector<int>> spacing = numbersOf(p.value(QStringLiteral("spacing")), 2);
    static const QStringList sizes{QString(), QStringLiteral("12"), QStringLiteral("16"), QStringLiteral("24"), QStringLiteral("32")};
    const int sizeIndex = p.isSet(QStringLiteral("size")) ? int(sizes.indexOf(p.value(QStringLiteral("size")))) : -1;
    static const QStringList shows{QStringLiteral("none"), QStringLiteral("fore"), QStringLiteral("back"), QStringLiteral("both")};
    const int show = int(shows.indexOf(p.value(QStringLiteral("show"))));
    if (sizeIndex < 1)
        return usageError(t.command, QStringLiteral("--size N: expected 12, 16, 24 or 32"));
    if (show < 0)
        return usageError(t.command, QStringLiteral("--show: expected fore, back, both or none"));
    if (!at || !onScreen(t.screen(), (*at)[0], (*at)[1]))
        return usageError(t.command, QStringLiteral("--at X,Y: expected a point on the screen (%1)").arg(screenText(t.screen())));
    if (!spacing || (*spacing)[0] < 0 || (*spacing)[1] < 0 || (*spacing)[0] > 255 || (*spacing)[1] > 255)
        return usageError(t.command, QStringLiteral("--spacing H,V: expected two numbers from 0 to 255"));
    QByteArray gbk;
    if (const QString lacking = app::encodeGbk(text, &gbk); !lacking.isEmpty())
        return usageError(t.command, QStringLiteral("'%1' cannot be written in GBK: the module cannot show it").arg(lacking));
    if (gbk.size() > protocol::kMaxTextBytes)
        return usageError(t.command, QStringLiteral("the text takes %1 bytes in GBK; at most %2 fit").arg(gbk.size()).arg(protocol::kMaxTextBytes));

    const app::TextFields fields{text, (*at)[0], (*at)[1], (*spacing)[0], (*spacing)[1]};
    return operate(t, [&](DeviceSession& s) {
        const app::Palette& palette = s.tool().palette;
        app::CharacterDisplay display(
            s.link(), s.host(), [&] { return std::optional<app::TextFields>(fields); },
            [&] { return app::TextStyle{sizeIndex, (show & 1) != 0, (show & 2) != 0, palette.foreColorText(), palette.backColorText()}; });
        const int boxes = s.boxCount();
        display.onSendText();
        // The text command follows the spacing after the page's pause.
        const qint64 spacingSent = s.bytesWritten();
        s.waitFor(app::CharacterDisplay::kSpacingPauseMs + 2000, [&] { return s.bytesWritten() > spacingSent || s.boxCount() != boxes; });
        return s.bytesWritten() > spacingSent;
    });
}

// ---- Pictures and Flash ----

int slotOf(const QString& text)
{
    bool ok = false;
    const int slot = text.toInt(&ok);
    return ok && slot >= 0 && slot <= app::kMaxSlot ? slot : -1;
}

int runShow(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, false);
    p.addPositionalArgument(QStringLiteral("SLOT"), QStringLiteral("The picture's slot, 0 to 65535."));
    if (int r = parse(p, args, QStringLiteral("Shows a picture stored in the module's Flash on the whole screen.")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("show"), false, &t); r >= 0)
        return r;
    const int slot = p.positionalArguments().size() == 1 ? slotOf(p.positionalArguments().first()) : -1;
    if (slot < 0)
        return usageError(t.command, QStringLiteral("expected one SLOT from 0 to 65535"));
    return operate(t, [slot](DeviceSession& s) {
        app::PictureCommands pictures(s.link(), s.host());
        return pictures.onShowPicture([slot] { return slot; });
    });
}

int runCrop(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, false);
    p.addPositionalArgument(QStringLiteral("SLOT"), QStringLiteral("The picture's slot, 0 to 65535."));
    p.addPositionalArgument(QStringLiteral("L,T,R,B"), QStringLiteral("The part of the picture to show."));
    p.addPositionalArgument(QStringLiteral("X,Y"), QStringLiteral("Where its top left corner goes on the screen."));
    if (int r = parse(p, args, QStringLiteral("Shows a part of a stored picture at a point of the screen.")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("crop"), false, &t); r >= 0)
        return r;
    const QStringList a = p.positionalArguments();
    const int slot = a.size() == 3 ? slotOf(a[0]) : -1;
    const std::optional<QVector<int>> area = a.size() == 3 ? numbersOf(a[1], 4) : std::nullopt;
    const std::optional<QVector<int>> place = a.size() == 3 ? numbersOf(a[2], 2) : std::nullopt;
    if (slot < 0 || !area || !place)
        return usageError(t.command, QStringLiteral("expected SLOT L,T,R,B X,Y"));
    const app::CropFields f{slot, (*area)[0], (*area)[1], (*area)[2], (*area)[3], (*place)[0], (*place)[1]};
    if (!app::cropFitsScreen(f, t.screen().width(), t.screen().height()) || qMin(qMin(f.left, f.top), qMin(f.placeX, f.placeY)) < 0)
        return usageError(t.command, QStringLiteral("the area and the point must lie on the screen (%1), L <= R and T <= B").arg(screenText(t.screen())));
    return operate(t, [f](DeviceSession& s) {
        app::PictureCommands pictures(s.link(), s.host());
        return pictures.onCropShow([f] { return f; });
    });
}

int runErase(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, false);
    p.addOption({QStringLiteral("yes"), QStringLiteral("Answer the window's question \"erase ...?\" with yes (required).")});
    p.addPositionalArgument(QStringLiteral("pictures|fonts"), QStringLiteral("The Flash area to erase."));
    if (int r = parse(p, args, QStringLiteral("Erases every picture or every font library in the module's Flash, and "
                                              "waits for the module's report (up to 30 s).")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("erase"), false, &t); r >= 0)
        return r;
    const int word = wordOf(p, t.command, {QStringLiteral("pictures"), QStringLiteral("fonts")});
    if (word < 0)
        return usageError(t.command, QStringLiteral("expected pictures or fonts"));
    if (!p.isSet(QStringLiteral("yes")))
        return usageError(t.command, QStringLiteral("erasing cannot be undone: give --yes"));
    return operate(t, [word](DeviceSession& s) {
        s.answerYes();
        const qsizetype from = s.receivedCount();
        if (word == 0) {
            app::PictureCommands pictures(s.link(), s.host());
            if (!pictures.onErasePictures())
                return false;
        } else {
            app::FontDownload fonts(s.link(), s.host());
            fonts.onEraseFonts();
        }
        const protocol::ReportPair erased = word == 0 ? protocol::kPictureAreaErased : protocol::kFontAreaErased;
        QByteArray report;
        report.append(char(erased.first)).append(char(erased.second));
        if (!s.waitFor(kEraseWaitMs, [&] { return s.received(from).contains(report); }))
            s.fail(QStringLiteral("the module did not report the area erased within %1 s").arg(kEraseWaitMs / 1000));
        return true;
    });
}

Register handshakeCommand("handshake", "check that the module answers", &runHandshake);
Register backlightCommand("backlight", "switch the backlight on or off", &runBacklight);
Register buzzerCommand("buzzer", "sound the buzzer", &runBuzzer);
Register touchCommand("touch", "touch panel on, off or calibrate", &runTouch);
Register rateCommand("rate", "change the line rate of the module and the tool", &runRate);
Register paletteCommand("palette", "set the colours the module draws with", &runPalette);
Register drawCommand("draw", "clear, rect, circle, point(s), line, polyline", &runDraw);
Register textCommand("text", "write text on the screen (GBK)", &runText);
Register showCommand("show", "show a stored picture", &runShow);
Register cropCommand("crop", "show part of a stored picture", &runCrop);
Register eraseCommand("erase", "erase the pictures or fonts in Flash", &runErase);

}  // namespace
}  // namespace cli
