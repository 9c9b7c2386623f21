// The commands the tool sends, as command texts. This is the one place where
// frames are written; every window, job and script calls these builders.
//
// Command frame:       AA, operation, arguments, tail CC 33 C3 3C.
// Download and erase:  55, operation, arguments, no tail; a download's
//                      payload follows in a separate write.
// Multi-byte values are big-endian; coordinates, sizes, slots and colours
// take two bytes ("%04x"), radii, spacings, codes and flags one ("%02x").
//
// Guard sequences. The baud-rate and touch-panel commands carry a fixed guard
// right after the operation byte so that a stray byte sequence cannot change
// the line rate or the touch panel:
//   four-byte guard (baud rate, calibration):  5A A5 69 96
//   three-byte guard (touch on, touch off):    96 69 5A
// The module checks them; they never change.
#pragma once

#include "protocol/LineRates.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVector>
#include <cstdint>

namespace protocol {

constexpr uint8_t kFrameHead = 0xAA;
constexpr uint8_t kDownloadHead = 0x55;
constexpr uint8_t kFrameTail[4] = {0xCC, 0x33, 0xC3, 0x3C};
constexpr uint8_t kGuard4[4] = {0x5A, 0xA5, 0x69, 0x96};
constexpr uint8_t kGuard3[3] = {0x96, 0x69, 0x5A};

// Operation bytes of 0xAA frames.
enum Op : uint8_t {
    OpHandshake = 0x00,
    OpPalette = 0x40,
    OpSpacing = 0x41,
    OpPointBack = 0x50,
    OpPointFore = 0x51,
    OpClear = 0x52,
    OpLineFore = 0x56,
    OpCircle = 0x57,
    OpRectOutlineFore = 0x59,
    OpRectFillBack = 0x5A,
    OpRectFillFore = 0x5B,
    OpLineBack = 0x5D,
    OpBacklightOff = 0x5E,
    OpBacklightOn = 0x5F,
    OpRectOutlineBack = 0x69,
    OpShowPicture = 0x70,
    OpCropPicture = 0x71,
    OpBuzzer = 0x79,
    OpCharacters = 0x98,
    OpBaudRate = 0xE0,
    OpTouch = 0xE4,
};

// Operation bytes of 0x55 commands.
enum DownloadOp : uint8_t {
    DlFont = 0x20,
    DlPicture = 0x23,
    DlErase = 0x2F,
};
constexpr uint8_t kEraseFontArea = 0x02;
constexpr uint8_t kErasePictureArea = 0x20;

// Touch-panel argument bytes after the three-byte guard.
constexpr uint8_t kTouchOn = 0xFF;
constexpr uint8_t kTouchOff = 0x00;

// Font codes of the five font libraries.
enum FontCode : uint8_t {
    FontAscii8 = 0x55,
    FontGb12 = 0x11,
    FontGb16 = 0x22,
    FontGb24 = 0x44,
    FontGb32 = 0x33,
};

// Size codes of the character command.
enum SizeCode : uint8_t { Size12 = 0x20, Size16 = 0x21, Size24 = 0x22, Size32 = 0x23 };

// Text flags of the character command: bit 7 foreground drawn, bit 6
// background drawn, bit 0 always set.
constexpr uint8_t kTextFlagBase = 0x01;
constexpr uint8_t kTextFlagFore = 0x80;
constexpr uint8_t kTextFlagBack = 0x40;
constexpr int kMaxTextBytes = 200;

struct Pt {
    int x = 0, y = 0;
};
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The outcome of a builder: the command text, or why the values were refused
// (a value that does not fit its field is never rendered wider).
struct Built {
    QString text;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Rectangle operations in the order of the rectangle-mode list: background
// outline, foreground outline, foreground fill, background fill.
uint8_t rectOpForMode(int modeIndex);

namespace cmd {
Built handshake();                                    // aa00cc33c33c
Built Palette(QStringView fore4, QStringView back4);  // "aa40" + fore + back + tail
Built spacing(int horizontal, int vertical);          // aa41%02x%02x
Built clearScreen();                                  // aa52cc33c33c
Built point(bool foreground, int x, int y);           // aa51 / aa50
Built pointSet(bool foreground, const QVector<Pt>& points);
Built Line(bool foreground, int x1, int y1, int x2, int y2);  // aa56 / aa5d
Built polyline(bool foreground, const QVector<Pt>& points);  // two points at least
Built circle(bool foreground, int x, int y, int radius);     // aa5701 / aa5700
Built rectangles(uint8_t op, const QVector<Rect>& rects);    // op: 0x69 0x59 0x5B 0x5A
Built backlightOff();                                 // aa5ecc33c33c
Built backlightOn();                                  // aa5fcc33c33c
Built showPicture(int slot);                          // aa70%04x
Built showPictureShortSlot(int slot);                 // aa70%02x, the demonstration's form
Built cropPicture(int slot, int left, int top, int right, int bottom, int placeX, int placeY);
Built buzzer(int argument);                           // aa79%02x
Built characters(int x, int y, int sizeCode, int flags, QStringView fore4, QStringView back4,
                 const QByteArray& gbkText);
Built baudRate(int rateCode);                         // guarded, 13 bytes
Built touchOn();                                      // guarded, 10 bytes
Built touchOff();
Built touchCalibrate();
Built FontDownload(int fontCode);                     // 5520%02x, then the library
Built pictureDownload(int slot);                      // 5523%04X, then the picture data
Built eraseFonts();                                   // 552F02
Built erasePictures();                                // 552f20
Built acknowledge();                                  // cc33c33c
}  // namespace cmd

// Two upper-case hexadecimal digits of one byte.
QString byteToHex(uint8_t b);
// The bytes of a text as upper-case hexadecimal pairs.
QString textToHex(const QByteArray& bytes);

}  // namespace protocol
