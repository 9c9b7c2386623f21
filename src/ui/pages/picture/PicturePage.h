// The picture page of the tool's window, second tab "图片操作".
//   left   the picture list (slot number and picture path per row) with its
//          buttons beside it: add, change slot, delete, clear, save, load;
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

#include <QMutex>
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace ui {

// The rows as the list view shows them, for the download workers' threads.
// The list view is their home: every change to it (rows added, removed or
// retitled, the selection moved) is copied here at once on the window's
// thread, under a lock that the workers' reads take too. The selected row is
// the row selected in the list, -1 when none is.
class ListViewRows : public QObject, public app::PictureRowSource {
public:
    explicit ListViewRows(QTreeWidget* list);

    int rowCount() const override;
    int selectedRow() const override;
    app::PictureRow row(int index) const override;

    QVector<app::PictureRow> rows() const;

private:
    void syncRows();

    QTreeWidget* m_list;
    mutable QMutex m_mutex;
    QVector<app::PictureRow> m_rows;
    int m_selected = -1;
};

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
    void onClearList();       // "清空列表"
    void onSaveList();        // "保存列表"
    void onLoadList();        // "加载列表"
    // Downloads into the module's Flash.
    void onDownloadSelected();  // "下载选中"
    void onDownloadAll();       // "下载全部"
    // Once a lost port is back: the rows its loss left unsent, if a person wants them.
    void offerUnsentRows();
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

private:
    void build();
    void setInitialState();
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

    QPlainTextEdit* m_helpEdit;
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
    std::unique_ptr<ListViewRows> m_rows;
    // Holds the download worker; it converts in memory, so no temporary
    // picture file is named here.
    std::unique_ptr<app::PictureDownloadJob> m_download;
    app::PictureCommands m_commands;

    int m_nextSlot = 0;   // slot that "添加图片" gives the next picture
    int m_itemCount = 0;  // rows counted; "添加图片" and "加载列表" insert here
    QPushButton* m_helpButton;        // "打开帮助"
    QTreeWidget* m_picturesList;   // "位号" | "文件路径"
    int m_showSlot = 0;
    QString m_help;
    int m_cropLeft = 0, m_cropTop = 0;
    int m_cropSlot = 0;
    int m_placeX = 0, m_placeY = 0;
    int m_cropRight = 0, m_cropBottom = 0;
};

}  // namespace ui
