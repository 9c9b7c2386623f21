// panelctl handshake / backlight / buzzer / touch / rate / palette / draw /
// text / show / crop / erase: the window's operations, one command each, on
// one module or several at once. Each runs the window's own operation
// (DeviceCommands, Palette, CharacterDisplay, PictureCommands, FontDownload)
// with its checks; the graphics page's checks of shapes (app/Shapes.h) are
// made here, before any port opens, as usage errors.
#include "app/CharacterDisplay.h"
#include "app/FontDownload.h"
#include "app/PictureCommands.h"
#include "app/PictureList.h"
#include "app/RateFinder.h"
#include "app/Shapes.h"
#include "cli/Cli.h"
#include "cli/DeviceSession.h"
#include "cli/Fleet.h"
#include "comm/ReportHandler.h"
#include "protocol/Frames.h"
#include "protocol/Models.h"
#include "protocol/Reports.h"

#include <QCoreApplication>
#include <QPoint>
#include <optional>

namespace cli {
namespace {

// How long an erase may take before the module's report.
constexpr int kEraseWaitMs = 30000;

// Prints the line and returns 2, so that a check can end its command with a single return
// statement.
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
    // Not owned. Null until targetOf has found the model, and set whenever targetOf answers -1.
    const protocol::ModelInfo* model = nullptr;
    QString report;
    // Empty when the option was not given. One of them is enough to make operate send a palette
    // before the operation.
    std::optional<protocol::ColorRef> fore, back;

    // Valid only after targetOf has answered -1, as it dereferences `model`.
    QSize screen() const { return QSize(model->width, model->height); }
};

// Shared by addTargetOptions and targetOf, so the names defined and the names read cannot drift
// apart.
const QString kModelOption = QStringLiteral("model");
const QString kForeOption = QStringLiteral("fore");
const QString kBackOption = QStringLiteral("back");

// The first half of a pair: a command passes the same `colours` here and to targetOf, which would
// otherwise ask the parser for options it does not know.
void addTargetOptions(QCommandLineParser& p, bool colours)
{
    addPortOptions(p, true, true);
    // The first entry of kModels is the default, so targetOf gets a model name even when the
    // option is left out.
    p.addOption({kModelOption,
                 QCoreApplication::translate("cli", "模组，其屏幕限定坐标范围：%1（默认 %2）。")
                     .arg(protocol::modelNames().join(QStringLiteral(", ")), QLatin1String(protocol::kModels[0].name)),
                 QStringLiteral("MODEL"), QLatin1String(protocol::kModels[0].name)});
    if (colours) {
        p.addOption({kForeOption, QCoreApplication::translate("cli", "前景色，十六进制 RRGGBB：先发送调色板。"), QStringLiteral("RRGGBB")});
        p.addOption({kBackOption, QCoreApplication::translate("cli", "背景色，十六进制 RRGGBB：先发送调色板。"), QStringLiteral("RRGGBB")});
    }
}

// Reads a colour as RRGGBB. Nothing is returned for any other form, and targetOf turns that into a
// usage error.
std::optional<protocol::ColorRef> colourOf(const QString& text)
{
    // Exactly six characters: "fff" or "#ffffff" is refused, not expanded or trimmed.
    bool ok = text.size() == 6;
    for (const QChar c : text)
        ok = ok && isxdigit(c.toLatin1());
    if (!ok)
        return std::nullopt;
    // Two digits each, in the order red, green, blue: ff8000 gives 255, 128 and 0.
    return protocol::makeColorRef(uint8_t(text.left(2).toInt(nullptr, 16)), uint8_t(text.mid(2, 2).toInt(nullptr, 16)),
                                  uint8_t(text.right(2).toInt(nullptr, 16)));
}

// Parses the common options; -1 to go on, or the exit status (its line printed).
int targetOf(const QCommandLineParser& p, const QString& command, bool colours, Target* t)
{
    // Set first, because the callers use t.command for their own messages after this returns.
    t->command = command;
    QString error;
    t->baud = baudOption(p, &error);
    // The ports are read only after a valid rate, so that `error` still holds the message about
    // the rate when that was the fault.
    if (t->baud)
        t->ports = portsOption(p, &error);
    if (!error.isEmpty())
        return usageError(command, error);
    // No error and no port means that --port was left out altogether.
    if (t->ports.isEmpty())
        return usageError(command, QCoreApplication::translate("cli", "需要 --port DEV（见 panelctl %1 --help）").arg(command));
    // Keeps a pointer to the model for the checks of coordinates and for opening the session. An
    // unknown name is refused with the list of known ones.
    if (!(t->model = protocol::modelByName(p.value(kModelOption))))
        return usageError(command, QCoreApplication::translate("cli", "--model %1：应为 %2").arg(p.value(kModelOption), protocol::modelNames().join(QCoreApplication::translate("cli", " 或 "))));
    t->report = p.value(QStringLiteral("report"));
    // For a command without colours the list is empty, and options it never defined are not asked
    // for.
    for (const QString& name : colours ? QStringList{kForeOption, kBackOption} : QStringList()) {
        // An option left out keeps its member empty, which later decides whether a palette is sent
        // at all.
        if (!p.isSet(name))
            continue;
        const std::optional<protocol::ColorRef> c = colourOf(p.value(name));
        if (!c)
            return usageError(command, QCoreApplication::translate("cli", "--%1 %2：应为六位十六进制数 RRGGBB，如 000000 或 ffffff").arg(name, p.value(name)));
        (name == kForeOption ? t->fore : t->back) = c;
    }
    return -1;
}

using Outcome = std::optional<core::Problem>;

// Opens each module and runs the window's operation `op` on it, then waits
// until its bytes have gone out. The problem of an operation the window
// refuses is printed and fails the module. With colours given the palette
// goes first (as a swatch's pick sends it); without, the module draws with
// the palette it was last given.
int operate(const Target& t, const std::function<Outcome(DeviceSession&)>& op)
{
    // `t` and `op` are shared by the threads of all ports and are only read. Holding them by
    // reference works because runOnPorts returns after the last port is done.
    return runOnPorts(t.command, t.ports, t.baud, t.report, {}, [&](DeviceSession& s) {
        if (!s.open(t.model))
            return 1;
        app::Palette& palette = s.tool().palette;
        // Only the colours given are replaced. With --fore alone, the palette goes out with its
        // own initial background.
        if (t.fore)
            palette.setForeColor(*t.fore);
        if (t.back)
            palette.setBackColor(*t.back);
        // Sent once, after both colours are in place, and before the operation that draws with
        // them.
        if (Outcome problem = t.fore || t.back ? palette.onSetPalette() : std::nullopt)
            return s.fail(*problem);
        if (Outcome problem = op(s))
            return s.fail(*problem);
        // An operation can fail in two ways: by returning a problem, or by calling s.fail() itself
        // and returning nothing, as handshake, findRate and runErase do. In the second case the
        // message has been given, so only the status is left to return.
        if (!s.failure().isEmpty())
            return 1;
        // The operation may have done no more than queue its bytes. Returning before they are
        // written, or after the port has closed, would report a success that never reached the
        // module.
        if (!s.link().waitUntilWritten(5000) || !s.link().isPortOpen())
            return s.fail(QCoreApplication::translate("cli", "字节未全部发出"));
        // A failure can also be recorded during the wait just above, so it is looked at once more.
        return s.failure().isEmpty() ? 0 : 1;
    });
}

// Splits on commas and accepts exactly `count` whole numbers, with spaces around them allowed. For
// a count of 2, "10, 20" gives 10 and 20, while "10,20," has three parts and gives nothing.
// Negative numbers pass; their range is the caller's to check.
std::optional<QVector<int>> numbersOf(const QString& text, int count)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count)
        return std::nullopt;
    QVector<int> values;
    for (const QString& part : parts) {
        bool ok = false;
        values << part.trimmed().toInt(&ok);
        // An empty part fails here too, so "1,,2" is refused even where three numbers are
        // expected.
        if (!ok)
            return std::nullopt;
    }
    return values;
}

QString screenText(QSize s)
{
    return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height());
}

// The graphics page's refusal of a shape's `text`, with the screen's size.
QString shapeRefused(const QString& text, QSize screen, const QString& refusal)
{
    return QCoreApplication::translate("cli", "%1（屏幕 %2）：%3").arg(text, screenText(screen), refusal);
}

// A word from a fixed set, as the command's first argument.
int wordOf(const QCommandLineParser& p, const QString& command, const QStringList& words, int count = 1)
{
    // Returns the position of the word in `words`, or -1 for an unknown word or a number of
    // arguments other than `count`. Callers attach meaning to the position, so the order of their
    // lists matters. The comparison is exact: "ON" is not "on".
    const QStringList args = p.positionalArguments();
    if (args.size() != count || !words.contains(args.first()))
        return -1;
    return int(words.indexOf(args.first()));
}

// ---- Device buttons ----

// Sends the handshake and waits for the module's answer, as long as the tool waits.
Outcome handshake(DeviceSession& s)
{
    if (Outcome problem = s.tool().device.onHandshake())
        return problem;
    // Gets the request out first, so that the time for sending it does not eat into the wait for
    // the answer.
    s.link().waitUntilWritten(2000);
    if (!s.waitFor(comm::ReportHandler::kHandshakeTimeoutMs, [&] { return !s.link().isHandshakePending(); })) {
        s.waitFor(20, {});  // the tool's own line on the failure
        // Recorded with fail() and not returned as a problem, since operate would report a
        // returned one again. The rate is read from the link, so after a change of rate the
        // message names the new one.
        s.fail(QCoreApplication::translate("cli", "模组未在波特率 %1 下应答握手").arg(s.link().baud()));
    }
    return std::nullopt;
}

// Tries the handshake at each rate of the table (--baud first) and prints the
// rate the module answers at; fails when it answers at none.
Outcome findRate(DeviceSession& s)
{
    app::RateFinder& finder = s.tool().rateFinder;
    // Below zero as long as the search runs. The finished signal stores the rate here, and 0 or
    // more ends the wait below.
    int found = -1;
    const QMetaObject::Connection end = QObject::connect(&finder, &app::RateFinder::finished, s.host(), [&found](int baud) { found = baud; });
    const Outcome refused = finder.find();
    // Allows the finder's own longest time plus 5 s, so the finder normally ends the search and
    // this limit is only a backstop. Nothing is waited for when the search was refused.
    if (!refused)
        s.waitFor(app::RateFinder::longestWaitMs() + 5000, [&] { return found >= 0; });
    // The finder belongs to the session and outlives this function, while the lambda writes to the
    // local `found`. The connection therefore goes before any of the returns.
    QObject::disconnect(end);
    if (refused)
        return refused;
    // Anything not above 0 counts as not found, including -1 when the finder did not report in
    // time.
    if (found > 0)
        s.print(app::RateFinder::foundText(found));
    else
        s.fail(app::RateFinder::notFoundText());
    return std::nullopt;
}

// Offers two operations under one command: a single handshake at --baud, or with --find-rate a
// search through the rates.
int runHandshake(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, false);
    const QString findRateOption = QStringLiteral("find-rate");
    p.addOption({findRateOption, QCoreApplication::translate("cli", "依次以每个波特率发送握手（先用 --baud，再从高到低），打印模组应答的波特率。")});
    if (int r = parse(p, args, QCoreApplication::translate("cli", "发送握手；仅当模组应答（200 ms 内）时以 0 退出。")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("handshake"), false, &t); r >= 0)
        return r;
    // A stray word is refused and not ignored, before a port opens.
    if (!p.positionalArguments().isEmpty())
        return usageError(t.command, QCoreApplication::translate("cli", "不接受参数"));
    // Both functions have the same signature, so either one can be handed to operate as the
    // operation.
    return operate(t, p.isSet(findRateOption) ? findRate : handshake);
}

int runBacklight(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, false);
    p.addPositionalArgument(QStringLiteral("on|off"), QCoreApplication::translate("cli", "打开或关闭背光。"));
    if (int r = parse(p, args, QCoreApplication::translate("cli", "打开或关闭模组的背光。")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("backlight"), false, &t); r >= 0)
        return r;
    // "off" comes first so that the index is the state wanted: on is 1, which the lambda turns
    // into true.
    const int word = wordOf(p, t.command, {QStringLiteral("off"), QStringLiteral("on")});
    if (word < 0)
        return usageError(t.command, QCoreApplication::translate("cli", "应为 on 或 off"));
    return operate(t, [word](DeviceSession& s) { return s.tool().device.setBacklight(word == 1); });
}

// Sends one command and awaits no reply: status 0 says that the bytes were written, not that the
// module made a sound.
int runBuzzer(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, false);
    if (int r = parse(p, args, QCoreApplication::translate("cli", "让模组的蜂鸣器响 100 ms。")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("buzzer"), false, &t); r >= 0)
        return r;
    if (!p.positionalArguments().isEmpty())
        return usageError(t.command, QCoreApplication::translate("cli", "不接受参数"));
    return operate(t, [](DeviceSession& s) { return s.tool().device.onBuzzer(); });
}

// Serves three words with two kinds of switch: calibrating is switching on plus one more command.
int runTouch(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, false);
    p.addPositionalArgument(QStringLiteral("on|off|calibrate"),
                            QCoreApplication::translate("cli", "打开或关闭触摸屏，或开始校准（先打开触摸屏；模组随后等待三次按压）。"));
    if (int r = parse(p, args, QCoreApplication::translate("cli", "打开或关闭触摸屏，或开始其校准。")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("touch"), false, &t); r >= 0)
        return r;
    // The positions are used in the lambda: 0 is on, 1 is off and 2 is calibrate.
    const int word = wordOf(p, t.command, {QStringLiteral("on"), QStringLiteral("off"), QStringLiteral("calibrate")});
    if (word < 0)
        return usageError(t.command, QCoreApplication::translate("cli", "应为 on、off 或 calibrate"));
    return operate(t, [word](DeviceSession& s) {
        app::DeviceCommands& device = s.tool().device;
        if (word == 1)
            return device.onTouchOff();
        // Reached for both on and calibrate. A problem here keeps the calibration from being
        // started on a touch screen that was not switched on.
        if (Outcome problem = device.onTouchOn())
            return problem;
        return word == 2 ? device.onTouchCalibrate() : std::nullopt;
    });
}

int runRate(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, false);
    p.addPositionalArgument(QStringLiteral("NEW"), QCoreApplication::translate("cli", "新的波特率：%1。").arg(protocol::lineRateChoices()));
    if (int r = parse(p, args, QCoreApplication::translate("cli", "同时更改模组和工具的波特率：波特率指令以当前波特率（--baud）发出，串口以 NEW 重新打开，"
                                                                  "并且在 NEW 下的握手必须得到应答。")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("rate"), false, &t); r >= 0)
        return r;
    // toInt gives 0 for text that is not a number, and a wrong number of arguments gives 0 as
    // well, so the check of the table below refuses all these cases with one message.
    const int rate = p.positionalArguments().size() == 1 ? p.positionalArguments().first().toInt() : 0;
    if (protocol::lineRateIndex(rate) < 0)
        return usageError(t.command, QCoreApplication::translate("cli", "应为一个新的波特率 NEW：%1").arg(protocol::lineRateChoices()));
    // The order matters: changeRate works from the current rate, and the handshake then goes out
    // at the new one. A module that does not answer it counts as failed, although the rate command
    // has been sent.
    return operate(t, [rate](DeviceSession& s) {
        if (Outcome problem = s.link().changeRate(rate))
            return problem;
        return handshake(s);
    });
}

// ---- Palette and drawing ----

int runPalette(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, true);
    if (int r = parse(p, args, QCoreApplication::translate("cli", "发送模组绘图所用的调色板（不给 --fore 或 --back 时，用窗口的初始颜色："
                                                                  "0000FF 底上 000000）。")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("palette"), true, &t); r >= 0)
        return r;
    if (!p.positionalArguments().isEmpty())
        return usageError(t.command, QCoreApplication::translate("cli", "不接受参数"));
    // With a colour given, operate has already sent the palette and nothing remains to be done.
    // Without one it is sent here with the initial colours, so either way it goes out once.
    return operate(t, [&t](DeviceSession& s) { return !t.fore && !t.back ? s.tool().palette.onSetPalette() : std::nullopt; });
}

// The context "cli" has to match the one in runDraw's translate() call, or the translation is not
// found. The limits 19 and 30 are plain text here, while the checks use app::kMaxRects and
// app::kMaxPoints: change them together.
const char* const kDrawHelp = QT_TRANSLATE_NOOP(
    "cli",
    "用模组的调色板在其屏幕上绘图，如同绘图页面。SHAPE 及其参数：\n"
    "  clear                       用背景色填满屏幕\n"
    "  rect L,T,R,B...             矩形（至多 19 个）；--fill 填充它们\n"
    "  circle X,Y R                完全在屏幕上的圆\n"
    "  point X,Y                   一个点\n"
    "  points X,Y...               多个点（至多 30 个）\n"
    "  line X1,Y1 X2,Y2            一条直线\n"
    "  polyline X,Y X,Y...         经过 2 到 30 个点的折线\n"
    "坐标从 0 到屏幕的宽和高。");

// Turns the arguments into one finished command, `built`, before a port opens, so a wrong shape
// ends with status 2 and nothing sent. Each port then gets the same command.
int runDraw(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, true);
    p.addOption({QStringLiteral("colour"), QCoreApplication::translate("cli", "用调色板的前景色或背景色绘制（默认前景色 fore）。"),
                 QStringLiteral("fore|back"), QStringLiteral("fore")});
    p.addOption({QStringLiteral("fill"), QCoreApplication::translate("cli", "rect：填充矩形，而不是只画边框。")});
    p.addPositionalArgument(QStringLiteral("SHAPE"), QCoreApplication::translate("cli", "clear、rect、circle、point、points、line 或 polyline。"));
    p.addPositionalArgument(QStringLiteral("ARGS"), QCoreApplication::translate("cli", "图形的坐标（见下）。"), QStringLiteral("[ARGS...]"));
    if (int r = parse(p, args, QCoreApplication::translate("cli", kDrawHelp)); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("draw"), true, &t); r >= 0)
        return r;
    const QString colour = p.value(QStringLiteral("colour"));
    if (colour != QLatin1String("fore") && colour != QLatin1String("back"))
        return usageError(t.command, QCoreApplication::translate("cli", "--colour %1：应为 fore 或 back").arg(colour));
    // After the check above, not fore can only mean back.
    const bool fore = colour == QLatin1String("fore");
    QStringList a = p.positionalArguments();
    if (a.isEmpty())
        return usageError(t.command, QCoreApplication::translate("cli", "应为一个图形 SHAPE：clear、rect、circle、point、points、line 或 polyline"));
    // Leaves only the coordinates in `a`; the branches and the `points` helper below count on
    // that. The check for an empty list has to come first.
    const QString shape = a.takeFirst();
    const QSize screen = t.screen();
    // Reads all remaining arguments as points, `least` to `most` of them. On failure `why` holds
    // the message and `out` may be partly filled, so the caller must not use it then.
    auto points = [&](int least, int most, bool listed, QVector<protocol::Pt>* out, QString* why) {
        if (a.size() < least || a.size() > most) {
            *why = QCoreApplication::translate("cli", "%1 接受 %2 到 %3 个点 X,Y").arg(shape).arg(least).arg(most);
            return false;
        }
        for (const QString& text : a) {
            const std::optional<QVector<int>> v = numbersOf(text, 2);
            if (!v) {
                *why = QCoreApplication::translate("cli", "%1：应为屏幕（%2）上的 X,Y").arg(text, screenText(screen));
                return false;
            }
            // The page checks a point as it is drawn, or as it is listed.
            const QString refusal = listed ? app::listedPointError((*v)[0], (*v)[1], screen) : app::pointError((*v)[0], (*v)[1], screen);
            if (!refusal.isEmpty()) {
                *why = shapeRefused(text, screen, refusal);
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
            return usageError(t.command, QCoreApplication::translate("cli", "clear 不接受坐标"));
        built = protocol::cmd::clearScreen();
    } else if (shape == QLatin1String("rect")) {
        // The count is checked before the single rectangles are read, so a list that is too long
        // is refused for its length even if its entries are wrong as well.
        if (a.isEmpty() || a.size() > app::kMaxRects)
            return usageError(t.command, QCoreApplication::translate("cli", "rect 接受 1 到 %1 个矩形 L,T,R,B").arg(app::kMaxRects));
        QVector<protocol::Rect> rects;
        for (const QString& text : a) {
            const std::optional<QVector<int>> v = numbersOf(text, 4);
            if (!v)
                return usageError(t.command, QCoreApplication::translate("cli", "%1：应为屏幕（%2）上的 L,T,R,B，且 L <= R、T <= B").arg(text, screenText(screen)));
            // As the page's "添加>>" checks each.
            const protocol::Rect rect{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
            // The first rectangle refused ends the command; the message quotes it as it was typed.
            if (const QString refusal = app::rectangleError(rect, screen); !refusal.isEmpty())
                return usageError(t.command, shapeRefused(text, screen, refusal));
            rects.append(rect);
        }
        // The page's mode list: back outline, fore outline, fore fill, back fill.
        const int mode = p.isSet(QStringLiteral("fill")) ? (fore ? 2 : 3) : (fore ? 1 : 0);
        // `mode` joins the two options: --fill with --colour back gives 3, and neither of them
        // gives 1. --fill is read in this branch alone and has no effect on other shapes.
        built = protocol::cmd::rectangles(protocol::rectOpForMode(mode), rects);
    } else if (shape == QLatin1String("circle")) {
        // Expects two arguments such as "50,60 20". The count is tested before each access, so
        // with too few of them `c` stays empty and a[0] is not touched.
        const std::optional<QVector<int>> c = a.size() == 2 ? numbersOf(a[0], 2) : std::nullopt;
        bool rOk = false;
        // `rOk` stays false when the count is wrong, so the check below refuses that case together
        // with a radius that is not a number.
        const int r = a.size() == 2 ? a[1].toInt(&rOk) : 0;
        if (!c || !rOk)
            return usageError(t.command, QCoreApplication::translate("cli", "circle 接受 X,Y R"));
        const int x = (*c)[0], y = (*c)[1];
        if (const QString refusal = app::circleError(x, y, r, screen); !refusal.isEmpty())
            return usageError(t.command, shapeRefused(a.join(QLatin1Char(' ')), screen, refusal));
        built = protocol::cmd::circle(fore, x, y, r);
    } else if (shape == QLatin1String("point") || shape == QLatin1String("points") || shape == QLatin1String("line")
               || shape == QLatin1String("polyline")) {
        QVector<protocol::Pt> pts;
        const bool single = shape == QLatin1String("point"), line = shape == QLatin1String("line");
        // point takes exactly 1, line exactly 2, polyline at least 2 and points at least 1; the
        // last two share the upper limit kMaxPoints.
        const int least = single ? 1 : line || shape == QLatin1String("polyline") ? 2 : 1;
        const int most = single ? 1 : line ? 2 : app::kMaxPoints;
        // points and polyline are lists on the page and get the check for listed points; point and
        // line get the one for drawing. Success also guarantees the number of entries that pts[0]
        // and pts[1] below rely on.
        if (!points(least, most, !single && !line, &pts, &why))
            return usageError(t.command, why);
        // The last two cases differ only by name: whatever is neither point, line nor points must
        // be polyline, as the branch's condition lets no other shape in.
        built = single ? protocol::cmd::point(fore, pts[0].x, pts[0].y)
                : line ? protocol::cmd::Line(fore, pts[0].x, pts[0].y, pts[1].x, pts[1].y)
                : shape == QLatin1String("points") ? protocol::cmd::pointSet(fore, pts)
                                                   : protocol::cmd::polyline(fore, pts);
    } else {
        return usageError(t.command, QCoreApplication::translate("cli", "未知图形“%1”：应为 clear、rect、circle、point、points、line 或 polyline").arg(shape));
    }
    // A command that could not be built is still a usage error, reported once and not once per
    // port.
    if (!built.ok())
        return usageError(t.command, built.error);
    return operate(t, [&built, &t](DeviceSession& s) {
        // The graphics page's link checks, then its send; without colours the
        // module draws with the palette it was given before.
        comm::LinkController& link = s.link();
        const bool paletteSent = t.fore || t.back;
        // Returns the first problem in this order: link busy, port, palette. The palette is asked
        // about only when this run has sent one; otherwise the colours come from an earlier
        // palette that this session did not send, and the check could refuse a valid drawing.
        if (Outcome problem = core::firstProblem({link.idleProblem(), link.portProblem(),
                                                  paletteSent ? link.paletteProblem() : std::nullopt}))
            return problem;
        return link.sendBuilt(built);
    });
}

// Checks position, spacing, size and encoding before a port opens, then lets the window's
// CharacterDisplay send the text, feeding it from the options in place of the page's fields.
int runText(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, true);
    p.addOption({QStringLiteral("at"), QCoreApplication::translate("cli", "文字左上角的位置（默认 0,0）。"), QStringLiteral("X,Y"), QStringLiteral("0,0")});
    p.addOption({QStringLiteral("size"), QCoreApplication::translate("cli", "字符大小：12、16、24 或 32（必填；模组需要有该字库）。"), QStringLiteral("N")});
    p.addOption({QStringLiteral("spacing"), QCoreApplication::translate("cli", "字符间的水平和垂直间距，0 到 255（默认 0,0）。"), QStringLiteral("H,V"), QStringLiteral("0,0")});
    p.addOption({QStringLiteral("show"), QCoreApplication::translate("cli", "字符绘制哪些部分：fore、back、both 或 none（默认 both）。"),
                 QStringLiteral("WHAT"), QStringLiteral("both")});
    p.addPositionalArgument(QStringLiteral("TEXT"), QCoreApplication::translate("cli", "文字，以 GBK 发送（至多 200 字节）；其中的 \\n 另起一行。"));
    if (int r = parse(p, args, QCoreApplication::translate("cli", "在屏幕上写文字，如同文字页面的“发送>>”：先发间距，再以调色板的颜色发文字（--fore 和 --back 设定颜色；"
                                                                  "否则为 0000FF 底上 000000）。")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("text"), true, &t); r >= 0)
        return r;
    if (p.positionalArguments().size() != 1)
        return usageError(t.command, QCoreApplication::translate("cli", "应为一个 TEXT（含空格时请加引号）"));
    // The shell passes \n on as a backslash and an n; here the two become a real line break. There
    // is no way to write the two characters themselves.
    const QString text = p.positionalArguments().first().replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    const std::optional<QVector<int>> at = numbersOf(p.value(QStringLiteral("at")), 2);
    const std::optional<QVector<int>> spacing = numbersOf(p.value(QStringLiteral("spacing")), 2);
    // The empty first entry shifts the sizes so that 12, 16, 24 and 32 have the indexes 1 to 4, as
    // TextStyle receives them. An empty --size finds index 0 and is refused by the check for less
    // than 1.
    static const QStringList sizes{QString(), QStringLiteral("12"), QStringLiteral("16"), QStringLiteral("24"), QStringLiteral("32")};
    const int sizeIndex = p.isSet(QStringLiteral("size")) ? int(sizes.indexOf(p.value(QStringLiteral("size")))) : -1;
    // The index doubles as two flags: none is 0, fore 1, back 2 and both 3. The style below reads
    // bit 0 as the foreground and bit 1 as the background, so the order is fixed.
    static const QStringList shows{QStringLiteral("none"), QStringLiteral("fore"), QStringLiteral("back"), QStringLiteral("both")};
    const int show = int(shows.indexOf(p.value(QStringLiteral("show"))));
    if (sizeIndex < 1)
        return usageError(t.command, QCoreApplication::translate("cli", "--size N：应为 12、16、24 或 32"));
    if (show < 0)
        return usageError(t.command, QCoreApplication::translate("cli", "--show：应为 fore、back、both 或 none"));
    // `at` is empty when the option was not two numbers, so that is tested before its values are
    // used.
    if (!at || !app::onScreen(t.screen(), (*at)[0], (*at)[1]))
        return usageError(t.command, QCoreApplication::translate("cli", "--at X,Y：应为屏幕（%1）上的一个点").arg(screenText(t.screen())));
    if (!spacing || (*spacing)[0] < 0 || (*spacing)[1] < 0 || (*spacing)[0] > 255 || (*spacing)[1] > 255)
        return usageError(t.command, QCoreApplication::translate("cli", "--spacing H,V：应为两个 0 到 255 的数"));
    QByteArray gbk;
    // encodeGbk returns what it could not encode, which the message quotes; an empty result means
    // that the whole text fits the character set.
    if (const QString lacking = app::encodeGbk(text, &gbk); !lacking.isEmpty())
        return usageError(t.command, QCoreApplication::translate("cli", "“%1”无法用 GBK 表示：模组无法显示").arg(lacking));
    // Counted in encoded bytes, not characters: a Chinese character takes two, so 100 of them
    // reach the 200 bytes named in the help. `gbk` serves this check alone; the display is given
    // the text itself.
    if (gbk.size() > protocol::kMaxTextBytes)
        return usageError(t.command, QCoreApplication::translate("cli", "文字在 GBK 中占 %1 字节；至多可容纳 %2 字节").arg(gbk.size()).arg(protocol::kMaxTextBytes));

    const app::TextFields fields{text, (*at)[0], (*at)[1], (*spacing)[0], (*spacing)[1]};
    return operate(t, [&](DeviceSession& s) -> Outcome {
        const app::Palette& palette = s.tool().palette;
        app::CharacterDisplay display(
            s.link(), [&] { return std::optional<app::TextFields>(fields); },
            [&] { return app::TextStyle{sizeIndex, (show & 1) != 0, (show & 2) != 0, palette.foreColorText(), palette.backColorText()}; });
        // Demands a palette only if operate has just sent one; otherwise the module uses the
        // colours it already has.
        display.setPaletteRequired(t.fore || t.back);
        Outcome refused;
        // onSendText reports a refusal by this signal, not by its result. The connection ends with
        // `display`, before `refused` goes out of scope.
        QObject::connect(&display, &app::CharacterDisplay::problemOccurred, s.host(),
                         [&refused](const core::Problem& problem) { refused = problem; });
        display.onSendText();
        // The text command follows the spacing after the page's pause.
        const qint64 spacingSent = s.bytesWritten();
        // Returning straight after onSendText would let operate finish with only the spacing sent.
        // The wait ends when the count of written bytes grows past the spacing or a refusal
        // arrives, with 2 s allowed beyond the pause.
        s.waitFor(app::CharacterDisplay::kSpacingPauseMs + 2000, [&] { return s.bytesWritten() > spacingSent || refused; });
        // If the text went out without trouble, `refused` is empty and stands for success; if a
        // problem came in, it is returned.
        if (refused || s.bytesWritten() > spacingSent)
            return refused;
        // Neither bytes nor a refusal came in time, so the text cannot be taken as sent.
        return Outcome(core::Problem{core::ProblemKind::NotReady, QCoreApplication::translate("cli", "字节未全部发出"), {}});
    });
}

// ---- Pictures and Flash ----

int slotOf(const QString& text)
{
    // Returns -1 for text that is not a number and for a number outside 0 to kMaxSlot, so a caller
    // needs to test for a negative value only.
    bool ok = false;
    const int slot = text.toInt(&ok);
    return ok && slot >= 0 && slot <= app::kMaxSlot ? slot : -1;
}

int runShow(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, false);
    p.addPositionalArgument(QStringLiteral("SLOT"), QCoreApplication::translate("cli", "图片的位号，0 到 65535。"));
    if (int r = parse(p, args, QCoreApplication::translate("cli", "在整个屏幕上显示模组 Flash 中存储的一张图片。")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("show"), false, &t); r >= 0)
        return r;
    // A missing or a second argument gives -1 as well, so one message covers every wrong form.
    const int slot = p.positionalArguments().size() == 1 ? slotOf(p.positionalArguments().first()) : -1;
    if (slot < 0)
        return usageError(t.command, QCoreApplication::translate("cli", "应为一个 0 到 65535 的位号 SLOT"));
    return operate(t, [slot](DeviceSession& s) {
        app::PictureCommands pictures(s.link());
        // The window's operation asks for its slot through a function; here that function returns
        // the number already checked.
        return pictures.onShowPicture([slot] { return slot; });
    });
}

// Checks the whole request against the model's screen before a port opens; the module is not asked
// whether the slot holds a picture.
int runCrop(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, false);
    p.addPositionalArgument(QStringLiteral("SLOT"), QCoreApplication::translate("cli", "图片的位号，0 到 65535。"));
    p.addPositionalArgument(QStringLiteral("L,T,R,B"), QCoreApplication::translate("cli", "要显示的图片部分。"));
    p.addPositionalArgument(QStringLiteral("X,Y"), QCoreApplication::translate("cli", "其左上角在屏幕上的位置。"));
    if (int r = parse(p, args, QCoreApplication::translate("cli", "在屏幕的某一点显示已存储图片的一部分。")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("crop"), false, &t); r >= 0)
        return r;
    const QStringList a = p.positionalArguments();
    // The count is tested in each of the three lines, so none of them indexes past the end of `a`;
    // a wrong count leaves all three values invalid.
    const int slot = a.size() == 3 ? slotOf(a[0]) : -1;
    const std::optional<QVector<int>> area = a.size() == 3 ? numbersOf(a[1], 4) : std::nullopt;
    const std::optional<QVector<int>> place = a.size() == 3 ? numbersOf(a[2], 2) : std::nullopt;
    if (slot < 0 || !area || !place)
        return usageError(t.command, QCoreApplication::translate("cli", "应为 SLOT L,T,R,B X,Y"));
    // Filled by position: slot, then left, top, right and bottom, then the place's X and Y.
    const app::CropFields f{slot, (*area)[0], (*area)[1], (*area)[2], (*area)[3], (*place)[0], (*place)[1]};
    // The smallest of left, top and the place is tested for being negative: an area 10,20,50,60
    // placed at -5,0 gives -5 and is refused. Right and bottom need no test of their own, as they
    // may not be less than left and top.
    if (!app::cropFitsScreen(f, t.screen().width(), t.screen().height()) || qMin(qMin(f.left, f.top), qMin(f.placeX, f.placeY)) < 0)
        return usageError(t.command, QCoreApplication::translate("cli", "区域和点必须在屏幕（%1）上，且 L <= R、T <= B").arg(screenText(t.screen())));
    return operate(t, [f](DeviceSession& s) {
        app::PictureCommands pictures(s.link());
        return pictures.onCropShow([f] { return f; });
    });
}

// Erases one of two areas and, unlike most commands here, waits for the module to report the end,
// since written bytes alone do not show that the erase is done.
int runErase(const QStringList& args)
{
    QCommandLineParser p;
    addTargetOptions(p, false);
    p.addOption({QStringLiteral("yes"), QCoreApplication::translate("cli", "对窗口的“擦除……？”提问回答“是”（必填）。")});
    p.addPositionalArgument(QStringLiteral("pictures|fonts"), QCoreApplication::translate("cli", "要擦除的 Flash 区域。"));
    if (int r = parse(p, args, QCoreApplication::translate("cli", "擦除模组 Flash 中的所有图片或所有字库，并等待模组的回报（至多 30 s）。")); r >= 0)
        return r;
    Target t;
    if (int r = targetOf(p, QStringLiteral("erase"), false, &t); r >= 0)
        return r;
    const int word = wordOf(p, t.command, {QStringLiteral("pictures"), QStringLiteral("fonts")});
    if (word < 0)
        return usageError(t.command, QCoreApplication::translate("cli", "应为 pictures 或 fonts"));
    // Comes after the check of the area and before any port opens, so without --yes nothing is
    // sent.
    if (!p.isSet(QStringLiteral("yes")))
        return usageError(t.command, QCoreApplication::translate("cli", "擦除无法撤销：请给出 --yes"));
    return operate(t, [word](DeviceSession& s) -> Outcome {
        // Has to precede the erase calls: no one is there to answer a question that comes up
        // during them.
        s.answerYes();
        // Marks the place in the received bytes before the erase is sent, so that only a report
        // arriving after it can count.
        const qsizetype from = s.receivedCount();
        // Pictures return their problem directly. onEraseFonts is called without a result to look
        // at, so its branch checks the link and the port beforehand.
        if (word == 0) {
            app::PictureCommands pictures(s.link());
            // --yes answers the window's question.
            if (Outcome problem = pictures.onErasePictures([] { return true; }))
                return problem;
        } else {
            // The text page's checks, before its question.
            if (Outcome problem = core::firstProblem({s.link().idleProblem(), s.link().portProblem()}))
                return problem;
            app::FontDownload fonts(s.link(), s.host());
            fonts.onEraseFonts();
        }
        // Each area has a report of its own; waiting for the other one would run into the time
        // limit.
        const protocol::ReportPair erased = word == 0 ? protocol::kPictureAreaErased : protocol::kFontAreaErased;
        QByteArray report;
        report.append(char(erased.first)).append(char(erased.second));
        // The two bytes must follow each other somewhere after the mark; other reports around them
        // do no harm. The search uses the session's own record, so `pictures` or `fonts` may be
        // gone by now.
        if (!s.waitFor(kEraseWaitMs, [&] { return s.received(from).contains(report); }))
            s.fail(QCoreApplication::translate("cli", "模组未在 %1 s 内回报区域已擦除").arg(kEraseWaitMs / 1000));
        return std::nullopt;
    });
}

// Built at program start, before a translator is installed: the summaries are only marked here and
// have to be translated when they are shown.
Register handshakeCommand("handshake", QT_TRANSLATE_NOOP("cli::Subcommand", "检查模组是否应答"), &runHandshake);
Register backlightCommand("backlight", QT_TRANSLATE_NOOP("cli::Subcommand", "打开或关闭背光"), &runBacklight);
Register buzzerCommand("buzzer", QT_TRANSLATE_NOOP("cli::Subcommand", "让蜂鸣器响"), &runBuzzer);
Register touchCommand("touch", QT_TRANSLATE_NOOP("cli::Subcommand", "打开、关闭或校准触摸屏"), &runTouch);
Register rateCommand("rate", QT_TRANSLATE_NOOP("cli::Subcommand", "更改模组和工具的波特率"), &runRate);
Register paletteCommand("palette", QT_TRANSLATE_NOOP("cli::Subcommand", "设置模组绘图所用的颜色"), &runPalette);
Register drawCommand("draw", QT_TRANSLATE_NOOP("cli::Subcommand", "清屏、矩形、圆、点、直线、折线"), &runDraw);
Register textCommand("text", QT_TRANSLATE_NOOP("cli::Subcommand", "在屏幕上写文字（GBK）"), &runText);
Register showCommand("show", QT_TRANSLATE_NOOP("cli::Subcommand", "显示一张已存储的图片"), &runShow);
Register cropCommand("crop", QT_TRANSLATE_NOOP("cli::Subcommand", "显示已存储图片的一部分"), &runCrop);
Register eraseCommand("erase", QT_TRANSLATE_NOOP("cli::Subcommand", "擦除 Flash 中的图片或字库"), &runErase);

}  // namespace
}  // namespace cli
