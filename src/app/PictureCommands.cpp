/*
 * Sends single commands about stored pictures: show one, show a part of one, erase them all. Each
 * handler checks the link and the port, takes its input through a callback, and returns either the
 * problem that stopped it or what sending gave. The class keeps no state but the link, so the
 * order of the checks and callbacks inside a handler is all there is to preserve.
 */
#include "app/PictureCommands.h"

#include "comm/LinkController.h"
#include "protocol/Frames.h"

#include <QCoreApplication>

namespace app {

// On a 480 by 272 screen, left 0, right 480 and placeX 480 pass; right 481 fails the range test,
// and left 100 with right 99 fails the order test.
bool cropFitsScreen(const CropFields& f, int w, int h)
{
    return f.placeX <= w && f.placeY <= h && f.left <= w && f.top <= h && f.right <= w && f.bottom <= h
           && f.left <= f.right && f.top <= f.bottom;
}

PictureCommands::PictureCommands(comm::LinkController& link) : m_controller(link) {}

QString PictureCommands::helpText()
{
    return QCoreApplication::translate("app::PictureCommands", "1. 可添加 PNG、JPEG、GIF、WebP、TIFF、SVG、BMP 等图片。24位或32位BMP位图须与屏幕大小相同，按原样转换；其它图片按每行的缩放和抖动方式转换，可先预览。\r\n\r\n")
           + QCoreApplication::translate("app::PictureCommands", "2. A区存储空间较大，通常存储满屏图片。\r\n\r\n")
           + QCoreApplication::translate("app::PictureCommands", "3. B区通常存储小图片，存储空间根据不同图片大小分为三个区，分区存储量大小如下：\r\n")
           + QCoreApplication::translate("app::PictureCommands", "     0-63号：满屏图片 ≧ 数据量 ≧ 384Kbyte；\r\n")
           + QCoreApplication::translate("app::PictureCommands", "     64-127号：384Kbyte > 数据量 ≧ 64Kbyte；\r\n")
           + QCoreApplication::translate("app::PictureCommands", "     128-191号：数据量 < 64Kbyte。\r\n\r\n")
           + QCoreApplication::translate("app::PictureCommands", "4. 图片数据量计算方法：\r\n  数据量 = 图片宽度(像素)*图片高度(像素)*2+1024。\r\n\r\n")
           + QCoreApplication::translate("app::PictureCommands", "5. 不同模组数据存储空间略有区别（尤其是3.5寸串口模组A区和B区的分区方式与其他模组存在较大异），请参考相关模组的使用说明书。");
}

QString PictureCommands::eraseQuestionText()
{
    return QCoreApplication::translate("app::PictureCommands", "此操作将擦除Flash中存储的所有图片数据\r\n\r\n       确定要擦除图片区吗?");
}


PictureCommands::Outcome PictureCommands::onShowPicture(const std::function<int()>& readShowSlot)
{
    // The checks come before readShowSlot(), so a busy link or a port problem is reported without
    // the page's fields being read.
    if (Outcome problem = core::firstProblem({m_controller.idleProblem(), m_controller.portProblem()}))
        return problem;
    return m_controller.sendBuilt(protocol::cmd::showPicture(readShowSlot()));
}

PictureCommands::Outcome PictureCommands::onCropShow(const std::function<CropFields()>& readCropFields)
{
    if (Outcome problem = core::firstProblem({m_controller.idleProblem(), m_controller.portProblem()}))
        return problem;
    const CropFields f = readCropFields();
    if (!cropFitsScreen(f, m_controller.screenSize().width(), m_controller.screenSize().height()))
        return core::Problem{core::ProblemKind::BadValue, QCoreApplication::translate("app::PictureCommands", "输入的坐标有误！"), {}};
    return m_controller.sendBuilt(protocol::cmd::cropPicture(f.slot, f.left, f.top, f.right, f.bottom, f.placeX, f.placeY));
}

PictureCommands::Outcome PictureCommands::onErasePictures(const std::function<bool()>& confirmed, bool* erased)
{
    // Cleared first, so that every early return below leaves it false.
    if (erased)
        *erased = false;
    // Only the busy link is checked before the question. The port is checked after the answer, so
    // its state is the one at sending and not the one when the question was put.
    if (Outcome problem = m_controller.idleProblem())
        return problem;
    // A refusal returns no problem, just as a sent erase does; only *erased tells the two apart.
    if (!confirmed())
        return std::nullopt;
    if (Outcome problem = m_controller.portProblem())
        return problem;
    // The erase does not make the link busy; the module's 55 72 is only logged.
    m_controller.sendCommandText(protocol::cmd::erasePictures().text);
    if (erased)
        *erased = true;
    return std::nullopt;
}

}  // namespace app
