// The picture page of the tool's window, second tab "图片操作".
//   left   the picture list (slot, name, size, fit, dither and the last
//          download's result per row; the path as the row's tip) with its
//          buttons beside it: add, change slot, delete, up, down, clear,
//          save, load;
//          below it the selected row's fit ("缩放") and dither ("抖动") and
//          "预览" (a window of its own: the row as the module will show it);
//          below those erase, download selected, download all, help.
//   right  "满图显示": a stored picture on the whole screen;
//          "图片裁切": a rectangle of a stored picture at a point of the screen.
// The page only renders and forwards: the list file and the header test live
// in app/PictureList, the downloads and their workers in
// app::PictureDownloadJob, the show, crop, erase and help commands in
// app::PictureCommands.
#pragma once

#include "app/PictureCommands.h"
#include "app/PictureDownload.h"
#include "app/PictureList.h"
#include "app/PicturePreview.h"
#include "ui/main/FieldExchange.h"
#include "ui/main/UiContext.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

class PictureListModel;
class RowTableView;

// "预览": the selected row as the module will show it, at 1:1, with its slot
// and size, or why it will not show on the chosen model.
class PicturePreviewWindow : public QWidget {
public:
    explicit PicturePreviewWindow(QWidget* page);
    void showPreview(const app::PicturePreview& preview);

private:
    QLabel* m_text;
    QLabel* m_image;
};

class PicturePage : public QWidget {
    Q_OBJECT
public:
    PicturePage(UiContext& ctx, QWidget* parent = nullptr);

    // The picture list.
    void onAddPictures();     // "添加图片"
    void onChangeSlot();      // "修改位号"
    void onDeleteSelected();  // "删除选中"
    void onMoveUp();          // "上移"
    void onMoveDown();        // "下移"
    void onClearList();       // "清空列表"
    void onSaveList();        // "保存列表"
    void onLoadList();        // "加载列表"
    // Downloads into the module's Flash.
    void onDownloadSelected();  // "下载选中"
    void onDownloadAll();       // "下载全部"
    // Pictures already in the Flash.
    void onShowPicture();    // "显示图片"
    void onCropShow();       // "裁切显示"
    void onErasePictures();  // "擦除图片区"
    void onHelp();           // "打开帮助"
    void showPreview();      // "预览"

    // Moves the values between the edits and the members, in the page's
    // fixed order. Reading stops at an edit that holds no whole number.
    bool readFields();
    void writeFields();

protected:
    void changeEvent(QEvent* e) override;

private:
    void build();
    void setInitialState();
    // The selected row to the place `delta` rows away, if there is one.
    void moveSelected(int delta);
    // The downloads read the selection the view shows.
    void syncSelection();
    // The row a download item went out from, marked stored or failed.
    void markItem(int item, app::DownloadEnd outcome);
    // Inserts rows at m_itemCount, clamped to the list.
    void insertRows(const QVector<app::PictureRow>& rows);
    // The fit and dither lists follow the selected row; a choice made goes
    // into it.
    void showChoicesOfSelectedRow();
    void chooseForSelectedRow();
    void updatePreview();
    QSize screen() const;

    UiContext& m_context;
    FieldExchange m_fields;

    QLineEdit* m_showSlotEdit;
    QLineEdit* m_cropSlotEdit;
    QLineEdit* m_cropLeftEdit;
    QLineEdit* m_cropTopEdit;
    QLineEdit* m_cropRightEdit;
    QLineEdit* m_cropBottomEdit;
    QLineEdit* m_placeXEdit;
    QLineEdit* m_placeYEdit;
    QComboBox* m_fitChoice;
    QComboBox* m_ditherChoice;
    PicturePreviewWindow* m_preview;

    // Declared in this order: the job reads the rows until it has stopped.
    PictureListModel* m_rows;  // the page's child: it outlives the job
    // Holds the download worker; it converts in memory, so no temporary
    // picture file is named here.
    std::unique_ptr<app::PictureDownloadJob> m_download;
    app::PictureCommands m_commands;

    int m_nextSlot = 0;   // slot that "添加图片" gives the next picture
    int m_itemCount = 0;  // rows counted; "添加图片" and "加载列表" insert here
    QPushButton* m_helpButton;        // "打开帮助"
    RowTableView* m_picturesList;
    int m_showSlot = 0;
    int m_cropLeft = 0, m_cropTop = 0;
    int m_cropSlot = 0;
    int m_placeX = 0, m_placeY = 0;
    int m_cropRight = 0, m_cropBottom = 0;
};

}  // namespace ui
