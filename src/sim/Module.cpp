/*
 * Plays the panel itself: it takes bytes, draws on a screen in memory, stores downloads in the
 * flash store and queues reports. Process() gives bytes to the frame reader, or to the open
 * payload while a download runs; finished commands go through Execute() and, for frames,
 * ExecuteFrame(). Reports gather in replies_ until TakeReplies() fetches them. The time always
 * comes from the caller, who has to call Tick() by NextDeadline() for timeouts to take effect, and
 * who must also do the locking.
 */
#include "sim/Module.h"

#include "protocol/CommandText.h"
#include "protocol/Frames.h"
#include "protocol/Reports.h"
#include "protocol/Rgb565.h"
#include "sim/Text.h"

#include <QJsonArray>
#include <algorithm>
#include <cstring>

namespace sim {

using namespace protocol;

namespace {
// The high byte comes first: 01 2C is 300. The casts are needed because char may be signed. The
// caller makes sure that at + 1 is inside the array.
int U16(const QByteArray& a, int at)
{
    return (uint8_t(a[at]) << 8) | uint8_t(a[at + 1]);
}

// The array makes its own copy, so it outlives the list it is built from.
QByteArray Bytes(std::initializer_list<uint8_t> b)
{
    return QByteArray(reinterpret_cast<const char*>(std::data(b)), int(b.size()));
}

QByteArray WithTail(QByteArray b)
{
    b.append(reinterpret_cast<const char*>(kFrameTail), 4);
    return b;
}
}  // namespace

// The module keeps a reference to the flash store, which must outlive it.
Module::Module(const Model& model, int baud, FlashStore& flash, Log log)
    : model_(model), baud_(baud), flash_(flash), log_(std::move(log)), screen_(model.width, model.height)
{
}

// Unlike Note(), this also keeps the text, which State() gives as lastError.
void Module::Problem(const QString& text)
{
    lastError_ = text;
    Note(text);
}

void Module::Note(const QString& text)
{
    if (log_)
        log_(text);
}

// ---- receiving ----

void Module::Receive(const QByteArray& bytes, int64_t now)
{
    Tick(now);  // a gap before these bytes may have ended a download or a command
    if (bytes.isEmpty())
        return;
    // Set only after Tick(), which needs the former value to measure the gap before these bytes.
    lastByte_ = now;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    Process(p, p + bytes.size(), now);
}

// Both pointers may be null; then only the bytes held in the reader are worked through.
void Module::Process(const uint8_t* p, const uint8_t* end, int64_t now)
{
    for (;;) {
        // Asked anew on each turn, because a command can open a download in the middle of the
        // buffer and the download can end before the buffer does. The rest then goes the other
        // way.
        if (payload_.kind != Payload::None) {
            // Held bytes arrived before those at p, so the payload must get them first.
            const QByteArray held = reader_.TakeHeld();
            if (!held.isEmpty()) {
                const qint64 k = FeedPayload(reinterpret_cast<const uint8_t*>(held.constData()), held.size(), now);
                // The payload may take less than it is offered, for instance just the 4 header
                // bytes of a picture. The rest goes back and is offered on the next turn.
                if (k < held.size())
                    reader_.PutBack(held.mid(int(k)));
                continue;
            }
            if (p == end)
                break;
            // What the payload leaves is either more of its data or the next command.
            p += FeedPayload(p, end - p, now);
            continue;
        }
        Command c;
        if (!reader_.Next(p, end, &c))
            break;
        Execute(c, now);
    }
}

// Acts on silence: it gives up a command that has stalled and ends or abandons a download that has
// gone quiet. Without an open command or download it does nothing.
void Module::Tick(int64_t now)
{
    if (payload_.kind == Payload::None) {
        Command c;
        // Repeats because the bytes after a dropped head may begin another unfinished command, and
        // the same silence applies to that one. It stops when the reader is idle or a download has
        // opened.
        while (payload_.kind == Payload::None && reader_.Busy() && now - lastByte_ >= kCommandGap &&
               reader_.Abandon(&c)) {
            Execute(c, now);
            Process(nullptr, nullptr, now);  // what followed its head may hold whole commands
        }
        return;
    }
    // Until the first byte comes, the wait is measured from the command; after that, from the
    // latest byte.
    if (payload_.received == 0) {
        if (now - payload_.started >= kFirstByteWait)
            AbandonPayload(QStringLiteral("%1: no data came").arg(payload_.what));
        return;
    }
    // After the gap the kind decides: a font is stored short, a picture is given up, and data
    // being discarded just ends.
    if (now - payload_.lastByte < payload_.gap)
        return;
    if (payload_.kind == Payload::Font)
        FinishPayload(now);  // a library shorter than its size: what came is stored
    else if (payload_.kind == Payload::Picture)
        AbandonPayload(QStringLiteral("%1: cut short after %2 of %3 bytes")
                           .arg(payload_.what).arg(payload_.received).arg(payload_.expected));
    else
        payload_ = Payload();
}

// Mirrors the conditions in Tick(). If the two differed, the caller would sleep past a timeout or
// wake again and again with nothing to do. INT64_MAX means that no timeout is running.
int64_t Module::NextDeadline() const
{
    if (payload_.kind == Payload::None)
        return reader_.Busy() ? lastByte_ + kCommandGap : INT64_MAX;
    if (payload_.received == 0)
        return payload_.started + kFirstByteWait;
    return payload_.lastByte + payload_.gap;
}

std::vector<Reply> Module::TakeReplies()
{
    std::vector<Reply> r;
    // The swap leaves replies_ empty, so each report is handed out once.
    r.swap(replies_);
    return r;
}

// Replaces the whole payload, so the slot, font and expected length must be set after this call,
// not before.
void Module::StartPayload(Payload::Kind kind, int64_t now, const QString& what)
{
    payload_ = Payload();
    payload_.kind = kind;
    payload_.gap = kind == Payload::Picture ? kPictureGap : kFontGap;  // a refused picture keeps its gap
    payload_.started = now;
    payload_.what = what;
}

// Returns how many bytes were used, which may be fewer than n; the caller must offer the rest
// again.
qint64 Module::FeedPayload(const uint8_t* p, qint64 n, int64_t now)
{
    Payload& d = payload_;
    // A negative expected length means that the end is unknown, so everything offered is taken.
    // Otherwise bytes beyond the end are left for the next command.
    qint64 take = d.expected < 0 ? n : std::min(n, d.expected - d.received);
    if (d.kind == Payload::Picture && d.received < 4)
        take = std::min(take, 4 - d.received);  // the header decides the length
    // Data being discarded is counted but not kept.
    if (d.kind != Payload::Discard)
        d.data.append(reinterpret_cast<const char*>(p), int(take));
    d.received += take;
    d.lastByte = now;
    if (d.kind == Payload::Picture && d.received == 4) {
        int w = 0, h = 0;
        FlashStore::ParsePictureHeader(d.data, &w, &h);
        // For 320 by 240 this is 4 + 2 * 320 * 240 = 153604 bytes, header included.
        const qint64 total = 4 + 2LL * w * h;
        // Set for a refused picture as well. Its remaining bytes are then counted off and not
        // mistaken for commands.
        d.expected = total;
        if (w > model_.width || h > model_.height) {
            Problem(QStringLiteral("%1: %2 × %3 is larger than the screen; refused").arg(d.what).arg(w).arg(h));
            // Only the kind changes; received and expected stay, so the refused data still ends at
            // the right byte.
            d.kind = Payload::Discard;
            d.data.clear();
        } else if (!flash_.PictureFits(d.slot, total)) {
            Problem(QStringLiteral("%1: the picture area is full; refused").arg(d.what));
            d.kind = Payload::Discard;
            d.data.clear();
        } else {
            d.data.reserve(int(total));
        }
    }
    // Also covers a picture with no pixels: its length is 4, so it is complete with its header.
    if (d.expected >= 0 && d.received >= d.expected)
        FinishPayload(now);
    return take;
}

void Module::FinishPayload(int64_t now)
{
    // The payload is moved out and closed before anything else, so whichever way this method
    // returns, the next byte goes to the reader again. Discarded data needs no more than that.
    Payload d = std::move(payload_);
    payload_ = Payload();
    QString error;
    if (d.kind == Payload::Picture) {
        int w = 0, h = 0;
        FlashStore::ParsePictureHeader(d.data, &w, &h);
        // A picture that cannot be written is not reported as stored; the tool then gets no
        // answer.
        if (!flash_.StorePicture(d.slot, d.data, &error))
            return Problem(error);
        // The module has two reports for a stored picture, one for exactly the screen's size and
        // one for other sizes.
        const bool full = w == model_.width && h == model_.height;
        Report(Bytes({kDownloadHead, full ? kPictureStored.second : kPictureStoredB.second}), now);
    } else if (d.kind == Payload::Font) {
        // A font gets here short when Tick() ends it after a silence. That is noted, but the font
        // is still stored and reported.
        if (d.data.size() < d.font->fileBytes)
            Problem(QStringLiteral("%1: %2 of %3 bytes came; stored as it is")
                        .arg(d.what).arg(d.data.size()).arg(d.font->fileBytes));
        if (!flash_.StoreFont(*d.font, d.data, &error))
            return Problem(error);
        Report(Bytes({kDownloadHead, kFontStored.second}), now);
        Changed();
    }
}

// Closes the download without storing or reporting anything; the reason is kept as the last error.
void Module::AbandonPayload(const QString& why)
{
    payload_ = Payload();
    Problem(why);
}

// ---- commands ----

void Module::Execute(const Command& c, int64_t now)
{
    switch (c.kind) {
    case Command::Ack:
        if (awaitingAck_.empty()) {  // a tail with no report waiting: the rest of a broken frame, or noise
            ++strayTails_;
            return;
        }
        ++acksReceived_;
        {
            // An acknowledgement carries no number, so it is taken to answer the oldest report
            // still waiting.
            const uint64_t seq = awaitingAck_.front();
            awaitingAck_.pop_front();
            for (SentReport& r : recentFlashReports_)
                if (r.seq == seq)
                    r.acked = true;
        }
        return;
    case Command::Dropped:
        ++framesDropped_;
        return Problem(QStringLiteral("dropped (%1)").arg(c.why));
    case Command::Download:
        ++framesExecuted_;
        if (c.op == DlFont) {
            const uint8_t code = uint8_t(c.args[0]);
            const imaging::FontSpec* spec = imaging::FontForCode(code);
            const QString what = QStringLiteral("font download %1").arg(protocol::ByteToHex(code));
            if (!spec) {
                Problem(QStringLiteral("%1: unknown font code; its bytes are skipped").arg(what));
                // The length of an unknown font is not known, so its data is skipped until the
                // line goes quiet. Otherwise it would be read as commands.
                StartPayload(Payload::Discard, now, what);
                return;
            }
            // From here on Process() sends the bytes to the payload. The two lines below give it
            // its font and its end.
            StartPayload(Payload::Font, now, what);
            payload_.font = spec;
            payload_.expected = spec->fileBytes;
        } else if (c.op == DlPicture) {
            StartPayload(Payload::Picture, now, QStringLiteral("picture download to slot %1").arg(U16(c.args, 0)));
            payload_.slot = U16(c.args, 0);
        } else {  // erase
            QString error;
            // The reader lets just two area codes through, so anything else here is the picture
            // area.
            if (uint8_t(c.args[0]) == kEraseFontArea) {
                if (!flash_.EraseFonts(&error))
                    Problem(error);
                Report(Bytes({kDownloadHead, kFontAreaErased.second}), now);
            } else {
                if (!flash_.ErasePictures(&error))
                    Problem(error);
                Report(Bytes({kDownloadHead, kPictureAreaErased.second}), now);
            }
            Changed();
        }
        return;
    case Command::Frame:
        ExecuteFrame(c.op, c.args, now);
        return;
    }
}

// The reader has checked the argument count for each operation, so the fixed indexes below are in
// range. Values are still checked here, and a refused frame leaves through refuse() and counts as
// dropped.
void Module::ExecuteFrame(uint8_t op, const QByteArray& a, int64_t now)
{
    auto refuse = [&](const QString& why) {
        ++framesDropped_;
        Problem(QStringLiteral("AA %1 %2: %3").arg(protocol::ByteToHex(op), protocol::BytesToSpacedHex(a.left(16)), why));
    };
    const int n = int(a.size());
    switch (op) {
    case OpHandshake:
        Report(WithTail(Bytes({kHandshakeOk.first, kHandshakeOk.second})), now);
        break;
    case OpPalette:
        fore_ = uint16_t(U16(a, 0));
        back_ = uint16_t(U16(a, 2));
        break;
    case OpSpacing:
        spacingH_ = uint8_t(a[0]);
        spacingV_ = uint8_t(a[1]);
        break;
    case OpPointBack:
    case OpPointFore:
        // Each point is four bytes, x and then y, so one frame can set many points.
        for (int i = 0; i < n; i += 4)
            screen_.Plot(U16(a, i), U16(a, i + 2), Colour(op == OpPointFore));
        break;
    case OpClear:
        screen_.Fill(back_);
        break;
    case OpLineFore:
    case OpLineBack:
        // Each line starts where the one before it ended. Twelve bytes hold three points: i = 0
        // and i = 4 draw two lines, and i = 8 stops, as the last point has no follower.
        for (int i = 0; i + 4 < n; i += 4)
            screen_.Line(U16(a, i), U16(a, i + 2), U16(a, i + 4), U16(a, i + 6), Colour(op == OpLineFore));
        break;
    case OpCircle:
        // The first byte picks the colour, 1 for foreground and 0 for background; other values are
        // refused before anything is drawn.
        if (uint8_t(a[0]) > 1)
            return refuse(QStringLiteral("colour byte is neither 00 nor 01"));
        screen_.Circle(U16(a, 1), U16(a, 3), uint8_t(a[5]), Colour(a[0] == 1));
        break;
    case OpRectOutlineFore:
    case OpRectOutlineBack:
    case OpRectFillFore:
    case OpRectFillBack:
        // Eight bytes make one rectangle, given as left, top, right and bottom; sixteen draw two.
        for (int i = 0; i < n; i += 8) {
            const bool fore = op == OpRectOutlineFore || op == OpRectFillFore;
            const int l = U16(a, i), t = U16(a, i + 2), r = U16(a, i + 4), b = U16(a, i + 6);
            if (op == OpRectFillFore || op == OpRectFillBack)
                screen_.FillRect(l, t, r, b, Colour(fore));
            else
                screen_.OutlineRect(l, t, r, b, Colour(fore));
        }
        break;
    case OpBacklightOff:
    case OpBacklightOn:
        backlight_ = op == OpBacklightOn;
        break;
    case OpShowPicture:
    case OpCropPicture: {
        // Showing accepts a one-byte slot as well as a two-byte one, told apart by the argument
        // count. Cropping has the two-byte form alone.
        const int slot = op == OpCropPicture ? U16(a, 0) : (n == 1 ? uint8_t(a[0]) : U16(a, 0));
        const std::optional<Picture> pic = flash_.LoadPicture(slot);
        if (!pic)
            return refuse(QStringLiteral("no picture in slot %1").arg(slot));
        // Showing copies the whole picture to the top left corner. Cropping takes a part, given by
        // its first and last column and row, and then the place to put it. The last column and row
        // are included, hence the "- 1".
        if (op == OpShowPicture)
            screen_.Blit(pic->pixels(), pic->width, pic->height, 0, 0, pic->width - 1, pic->height - 1, 0, 0);
        else
            screen_.Blit(pic->pixels(), pic->width, pic->height, U16(a, 2), U16(a, 4), U16(a, 6), U16(a, 8),
                         U16(a, 10), U16(a, 12));
        break;
    }
    case OpBuzzer:
        // A value of 50 sounds for 500 ms. A new command replaces the time left, and 0 ends the
        // sound at once.
        buzzUntil_ = now + uint8_t(a[0]) * 10 * kMs;  // the argument counts 10 ms steps
        ++beeps_;
        break;
    case OpCharacters: {
        TextStyle st;
        st.x = U16(a, 0);
        st.y = U16(a, 2);
        st.font = imaging::FontForSizeCode(uint8_t(a[4]));
        if (!st.font)
            return refuse(QStringLiteral("unknown size code"));
        st.flags = uint8_t(a[5]);
        // Text brings its own colours with it; the palette set by OpPalette is not used. The
        // spacing, however, is the one set earlier by OpSpacing.
        st.fore = uint16_t(U16(a, 7));
        st.back = uint16_t(U16(a, 9));
        st.spacingH = spacingH_;
        st.spacingV = spacingV_;
        // The text starts after the eleven fixed bytes. Font() gives null for a font that is not
        // stored, so both font pointers may be null.
        DrawText(screen_, st, a.mid(11), flash_.Font(st.font->fontCode), flash_.Font(FontAscii8));
        break;
    }
    case OpBaudRate: {
        const int baud = BaudForCode(uint8_t(a[5]));
        // The guard and the fixed zero bytes must all match before the rate is changed, because a
        // wrong rate makes the bytes that follow unreadable.
        if (std::memcmp(a.constData(), kGuard4, 4) != 0 || a[4] != 0 || a[6] != 0)
            return refuse(QStringLiteral("guard or layout wrong"));
        // BaudForCode() gives 0 for a code it does not know; a known rate must also be within the
        // model's limit.
        if (!baud || baud > model_.maxBaud)
            return refuse(QStringLiteral("no such rate code"));
        baud_ = baud;  // from the next byte on
        break;
    }
    case OpTouch:
        // The guard decides the meaning: the four-byte one starts calibration at the first target,
        // the three-byte one is followed by on or off.
        if (std::memcmp(a.constData(), kGuard4, 4) == 0) {
            calibrationTarget_ = 1;
        } else if (std::memcmp(a.constData(), kGuard3, 3) == 0 &&
                   (uint8_t(a[3]) == kTouchOn || uint8_t(a[3]) == kTouchOff)) {
            touchOn_ = uint8_t(a[3]) == kTouchOn;
        } else {
            return refuse(QStringLiteral("guard wrong"));
        }
        break;
    default:
        return refuse(QStringLiteral("unknown operation"));
    }
    // Reached only by frames that were carried out; refusals have returned earlier.
    ++framesExecuted_;
    Changed();
}

// ---- replies and faults ----

void Module::Report(const QByteArray& bytes, int64_t now)
{
    // Mute is tested first, so a muted report does not use up a pending drop-next-report.
    if (mute_) {
        Note(QStringLiteral("muted: %1 not sent").arg(protocol::BytesToSpacedHex(bytes)));
        return;
    }
    if (dropNext_) {
        dropNext_ = false;
        Note(QStringLiteral("fault: %1 dropped").arg(protocol::BytesToSpacedHex(bytes)));
        return;
    }
    QByteArray out = bytes;
    // The count runs over bytes and carries on into later reports: with 10 set, a report of 8
    // bytes is changed in full and 2 are left for the next.
    for (int i = 0; i < out.size() && garbleLeft_ > 0; ++i, --garbleLeft_)
        out[i] = char(uint8_t(out[i]) ^ 0x80);  // the top bit flipped, as a noise burst would
    // The delay is kept as an earliest sending time, so a delayed report does not hold up the
    // module.
    replies_.push_back({out, now + delayMs_ * kMs});
    ++reportsSent_;
    // Only download and erase reports wait for an acknowledgement. The test uses the unchanged
    // bytes, since garbling may have altered the first byte of out.
    if (uint8_t(bytes[0]) == kDownloadHead) {
        const uint64_t seq = ++reportSeq_;
        awaitingAck_.push_back(seq);
        // Old entries are dropped, so the list cannot grow without end when the tool never
        // acknowledges.
        if (awaitingAck_.size() > size_t(kRecentReports))
            awaitingAck_.pop_front();
        recentFlashReports_.push_back({seq, protocol::BytesToSpacedHex(out), false});
        if (recentFlashReports_.size() > size_t(kRecentReports))
            recentFlashReports_.pop_front();
    }
}

// False means only that the point lies outside the screen. A tap that the switched-off touch panel
// ignores still returns true, with a note saying so.
bool Module::Touch(int x, int y, int64_t now, QString* note)
{
    if (x < 0 || y < 0 || x >= model_.width || y >= model_.height) {
        *note = QStringLiteral("%1,%2 is outside the screen").arg(x).arg(y);
        return false;
    }
    // Calibration takes the tap before touchOn_ is looked at, so it works with the touch panel
    // off. Each tap moves to the next target whatever its position, and just the last one sends a
    // report.
    if (calibrationTarget_ > 0) {
        if (calibrationTarget_ < kCalibrationTargets) {
            *note = QStringLiteral("calibration target %1 of %2 taken").arg(calibrationTarget_++).arg(kCalibrationTargets);
        } else {
            calibrationTarget_ = 0;
            Report(WithTail(Bytes({kCalibrationDone.first, kCalibrationDone.second})), now);
            *note = QStringLiteral("calibration done");
        }
        Changed();
        return true;
    }
    if (!touchOn_) {
        *note = QStringLiteral("touch panel off: nothing sent");
        return true;
    }
    // Coordinates go out high byte first: x = 300 becomes 01 2C.
    Report(WithTail(Bytes({kTouchPressed.first, kTouchPressed.second, uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8),
                           uint8_t(y)})),
           now);
    *note = QStringLiteral("touch %1,%2 sent").arg(x).arg(y);
    return true;
}

// Sets up faults that Report() applies later; replies already queued are not changed. On an
// unknown name or a bad value nothing is set and note lists the choices.
bool Module::Fault(const QStringList& args, QString* note)
{
    const QString name = args.value(0);
    bool ok = true;
    // Without a second argument this gives 0 and ok = false. Only the faults that need a number
    // look at ok.
    const int value = args.value(1).toInt(&ok);
    if (name == QLatin1String("drop-next-report") && args.size() == 1) {
        dropNext_ = true;
    } else if (name == QLatin1String("mute") && args.size() <= 2 &&
               (args.size() == 1 || args[1] == QLatin1String("on") || args[1] == QLatin1String("off"))) {
        // "mute" alone means the same as "mute on".
        mute_ = args.size() == 1 || args[1] == QLatin1String("on");
    } else if (name == QLatin1String("garble-next") && args.size() == 2 && ok && value >= 0) {
        garbleLeft_ = value;
    } else if (name == QLatin1String("delay-reports") && args.size() == 2 && ok && value >= 0 && value <= 600000) {
        delayMs_ = value;
    } else if (name == QLatin1String("clear") && args.size() == 1) {
        // Ends the faults for reports still to come; a garble count that was partly used is
        // dropped too.
        mute_ = dropNext_ = false;
        garbleLeft_ = delayMs_ = 0;
    } else {
        *note = QStringLiteral("unknown fault '%1' (drop-next-report, mute [on|off], garble-next N, "
                               "delay-reports MS, unplug [MS], clear)")
                    .arg(args.join(QLatin1Char(' ')));
        return false;
    }
    *note = args.join(QLatin1Char(' '));
    return true;
}

// ---- what is seen ----

QImage Module::Shown() const
{
    // The dimming and the cross are drawn on this image alone and leave screen_ as it is.
    QImage img = screen_.ToImage();
    if (!backlight_) {
        for (int y = 0; y < img.height(); ++y) {
            uchar* line = img.scanLine(y);
            // Counts three bytes to a pixel, so it depends on the format ToImage() gives. Each
            // channel falls to a quarter: 200 becomes 50.
            for (int i = 0; i < img.width() * 3; ++i)
                line[i] = uchar(line[i] / 4);
        }
    }
    if (calibrationTarget_ > 0) {
        // A cross where the module asks for the next tap.
        const int w = model_.width, h = model_.height;
        // On a screen 800 wide the targets lie at x = 80, 720 and 400. Targets count from 1, hence
        // the "- 1" for the index below.
        const int tx[kCalibrationTargets] = {w / 10, w * 9 / 10, w / 2};
        const int ty[kCalibrationTargets] = {h / 10, h / 2, h * 9 / 10};
        const int cx = tx[calibrationTarget_ - 1], cy = ty[calibrationTarget_ - 1];
        // The arms reach 8 pixels each way, so they stay inside as long as a tenth of the width
        // and of the height is at least 8.
        for (int d = -8; d <= 8; ++d) {
            img.setPixel(cx + d, cy, qRgb(255, 255, 255));
            img.setPixel(cx, cy + d, qRgb(255, 255, 255));
        }
    }
    return img;
}

Module::Status Module::status(int64_t now) const
{
    // Nothing switches the buzzer off; it counts as sounding while the given time is before
    // buzzUntil_.
    return {backlight_, now < buzzUntil_, touchOn_, calibrationTarget_ > 0, calibrationTarget_};
}

// Reads everything and changes nothing, so it can be asked at any moment, even in the middle of a
// download. The 64-bit counters become doubles because JSON has no wider integer type here.
QJsonObject Module::State(int64_t now) const
{
    auto four = [](uint16_t v) { return FourDigitText(v); };
    QJsonArray pictures;
    for (int slot : flash_.PictureSlots())
        pictures.append(slot);
    QJsonArray fonts;
    for (uint8_t code : flash_.FontCodes())
        fonts.append(protocol::ByteToHex(code));
    QJsonArray recent;
    for (const SentReport& r : recentFlashReports_)
        recent.append(QJsonObject{{QStringLiteral("report"), r.bytes}, {QStringLiteral("acked"), r.acked}});
    return QJsonObject{
        {QStringLiteral("model"), QLatin1String(model_.name)},
        {QStringLiteral("width"), model_.width},
        {QStringLiteral("height"), model_.height},
        {QStringLiteral("baud"), baud_},
        {QStringLiteral("backlight"), backlight_},
        {QStringLiteral("buzzer"), now < buzzUntil_},
        {QStringLiteral("beeps"), double(beeps_)},
        {QStringLiteral("palette"), QJsonObject{{QStringLiteral("fore"), four(fore_)}, {QStringLiteral("back"), four(back_)}}},
        {QStringLiteral("touch"), touchOn_},
        {QStringLiteral("calibrating"), calibrationTarget_ > 0},
        {QStringLiteral("spacing"), QJsonObject{{QStringLiteral("h"), spacingH_}, {QStringLiteral("v"), spacingV_}}},
        {QStringLiteral("pictures"), pictures},
        {QStringLiteral("fonts"), fonts},
        {QStringLiteral("reportsSent"), double(reportsSent_)},
        {QStringLiteral("acksReceived"), double(acksReceived_)},
        {QStringLiteral("strayTails"), double(strayTails_)},
        {QStringLiteral("unacknowledged"), int(awaitingAck_.size())},
        {QStringLiteral("flashReports"), recent},
        {QStringLiteral("framesExecuted"), double(framesExecuted_)},
        {QStringLiteral("framesDropped"), double(framesDropped_)},
        {QStringLiteral("bytesSkipped"), double(reader_.skippedBytes())},
        {QStringLiteral("receiving"), payload_.kind != Payload::None ? QStringLiteral("download")
                                      : reader_.Busy()              ? QStringLiteral("command")
                                                                    : QStringLiteral("idle")},
        {QStringLiteral("faults"), QJsonObject{{QStringLiteral("mute"), mute_},
                                               {QStringLiteral("dropNextReport"), dropNext_},
                                               {QStringLiteral("garbleNext"), garbleLeft_},
                                               {QStringLiteral("delayReportsMs"), delayMs_}}},
        {QStringLiteral("lastError"), lastError_},
    };
}

}  // namespace sim
