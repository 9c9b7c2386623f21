// The picture page's commands on pictures already in the module's Flash:
// "显示图片" (whole screen), "裁切显示" (a rectangle of a stored picture at a
// point of the screen), "擦除图片区" (every stored picture), and "打开帮助".
// None waits for an answer; the module's 55 72 after an erase is logged by
// the report handling.
#pragma once

#include "core/Problem.h"

#include <QString>
#include <functional>
#include <optional>

namespace comm {
class LinkController;
}

namespace app {

// The crop fields of the page, in the command's order.
struct CropFields {
    int slot = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    int placeX = 0, placeY = 0;
};

// The crop test: every corner and the placement within the screen (a value
// equal to the width or height passes), left ≤ right, top ≤ bottom; signed.
bool cropFitsScreen(const CropFields& f, int screenWidth, int screenHeight);

class PictureCommands {
public:
    using Outcome = std::optional<core::Problem>;
    explicit PictureCommands(comm::LinkController& link);

    // The page reads its fields in the handler, between the checks and the
    // command: `readShowSlot` answers m_showSlot, `readCropFields` the crop
    // members, each after the page's reading of the fields (which may stop
    // at an edit that holds no whole number; the members then keep their
    // values and the command is still sent). None when a command was sent.
    [[nodiscard]] Outcome onShowPicture(const std::function<int()>& readShowSlot);
    [[nodiscard]] Outcome onCropShow(const std::function<CropFields()>& readCropFields);
    // `confirmed` answers eraseQuestionText() (the window asks, panelctl
    // answers from --yes). `erased` tells whether the command went out.
    [[nodiscard]] Outcome onErasePictures(const std::function<bool()>& confirmed, bool* erased = nullptr);

    static QString helpText();
    static QString eraseQuestionText();

private:
    comm::LinkController& m_controller;
};

}  // namespace app
