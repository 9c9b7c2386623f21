// Module reports. The tool does not parse reports as frames: it keeps the
// previous and the current received byte and compares the pair with these
// codes. The acknowledgement is the frame tail sent alone.
#pragma once

#include <cstdint>

namespace protocol {

struct ReportPair {
    uint8_t first;
    uint8_t second;
};

constexpr ReportPair kHandshakeOk{0xAA, 0x00};       // handshake succeeded
constexpr ReportPair kTouchPressed{0xAA, 0x73};      // x, y (2 bytes each), 3 more bytes
constexpr ReportPair kCalibrationDone{0xAA, 0xF0};   // touch panel calibrated
constexpr ReportPair kFontAreaErased{0x55, 0x71};
constexpr ReportPair kPictureAreaErased{0x55, 0x72};
constexpr ReportPair kFontStored{0x55, 0x73};
constexpr ReportPair kPictureStored{0x55, 0x74};     // area A
constexpr ReportPair kPictureStoredB{0x55, 0x75};    // area B

// Bytes that follow the touch report's code byte: x, y and three more.
constexpr int kTouchDataBytes = 7;

inline bool matches(ReportPair p, uint8_t prev, uint8_t cur) { return p.first == prev && p.second == cur; }

}  // namespace protocol
