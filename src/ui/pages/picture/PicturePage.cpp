/*
 * Builds the picture tab and its preview window, and turns each button press into a change of the
 * list model, a download or a command to the module. The constructor first builds the widgets and
 * the model, then the download job that reads that model, then ties the number edits to members,
 * and last writes the starting values. Selection, moves, resets and removals in the list meet in
 * syncSelection, which hands the selected row to the model for the downloads and refreshes the fit
 * and dither boxes and the preview. m_itemCount is where new rows go in and m_nextSlot is the slot
 * they get; the handlers that add, load, clear or remove rows keep these in step with the model.
 */
#include "ui/pages/picture/PicturePage.h"

#include "app/Palette.h"
#include "comm/LinkController.h"
#include "core/Prompts.h"
#include "ui/main/DownloadPresenter.h"
#include "ui/main/Form.h"
#include "ui/main/LinkGate.h"
#include "ui/main/RowTableView.h"
#include "ui/main/Translatable.h"
#include "ui/pages/picture/PictureListModel.h"
#include "ui/pages/picture/TakenSlotsTip.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ui {


// ---- The preview ----

PicturePreviewWindow::PicturePreviewWindow(QWidget* page) : QWidget(page, Qt::Window | Qt::Tool)
{
    // The label that holds the picture gets no parent when it is made, since
    // QScrollArea::setWidget takes ownership of it. With a resizable widget the label fills the
    // viewport, so the top-left alignment is what keeps a small picture in the corner rather than
    // half way down the left edge.
    setObjectName(QStringLiteral("picturePreview"));
    setSourceText(this, "ui::PicturePreviewWindow", QT_TRANSLATE_NOOP("ui::PicturePreviewWindow", "图片预览"));
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("previewTextLabel"));
    m_text->setWordWrap(true);
    m_image = new QLabel;
    m_image->setObjectName(QStringLiteral("previewImageLabel"));
    m_image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_image);
    scroll->setWidgetResizable(true);
    layout->addWidget(m_text);
    layout->addWidget(scroll, 1);
    resize(520, 360);  // a 480 × 272 screen whole
}

// A null image is allowed: the pixmap then becomes null too, which clears the picture shown before
// and leaves the text alone to say why there is none.
void PicturePreviewWindow::showPreview(const app::PicturePreview& preview)
{
    m_text->setText(preview.text);
    m_image->setPixmap(QPixmap::fromImage(preview.image));  // 1:1, never scaled
}

// ---- The page ----

PicturePage::PicturePage(UiContext& ctx, QWidget* parent)
    : QWidget(parent), m_context(ctx), m_fields(ctx.prompts), m_commands(ctx.link)
{
    // Plain boxes of this page name it as their owner.
    setObjectName(QStringLiteral("picturePage"));
    // Everything below leans on what build() makes: the job and its presenter take the model by
    // reference, and the field bindings need the edits to exist.
    build();
    m_download = std::make_unique<app::PictureDownloadJob>(ctx.link, *m_rows, this);
    new DownloadPresenter(*m_download, *m_rows, ctx.link, ctx.prompts, this);
    // Queued: the item's row is marked on this thread, in the order the items end.
    connect(m_download.get(), &app::DownloadJob::itemDone, this, &PicturePage::markItem, Qt::QueuedConnection);

    // The exchange order of the page; the button and the list are bound as
    // controls only.
    m_fields.number(m_showSlotEdit, &m_showSlot);
    // The order of these calls decides what a stopped reading leaves behind. If the right edge of
    // the crop holds no number, the show slot, left, top, crop slot and placing point are already
    // taken over, while right and bottom keep their former values.
    m_fields.number(m_cropLeftEdit, &m_cropLeft);
    m_fields.number(m_cropTopEdit, &m_cropTop);
    m_fields.number(m_cropSlotEdit, &m_cropSlot);
    m_fields.number(m_placeXEdit, &m_placeX);
    m_fields.number(m_placeYEdit, &m_placeY);
    m_fields.number(m_cropRightEdit, &m_cropRight);
    m_fields.number(m_cropBottomEdit, &m_cropBottom);

    // Comes after the bindings, because it writes the members out through them; an edit bound
    // later would stay blank.
    setInitialState();
}

void PicturePage::build()
{
    Form f(this);
    const auto centred = Qt::AlignHCenter;

    // Made in the order Tab visits them: the list and its buttons, the
    // conversion, the downloads, then the two groups on the right.
    m_rows = new PictureListModel(this);
    // setModel gives the view a new selection model, so the connection to selectionModel() further
    // down has to be made after this; one made earlier would listen to an object the view no
    // longer uses.
    m_picturesList = f.table("picturesList");
    m_picturesList->setModel(m_rows);
    m_picturesList->setRowsMovable(true);
    // Room for a slot of five digits, a usual file name, "9999 * 9999" and
    // the choices; the result takes the rest.
    const int widths[PictureListModel::StateColumn] = {6, 16, 11, 8, 8};
    // A width is that many zeros in the list's font plus 12 pixels: at 7 pixels a digit the slot
    // column gets 6 * 7 + 12 = 54. StateColumn is the last column, so as a bound it covers the
    // five before it and leaves it out.
    for (int column = 0; column < PictureListModel::StateColumn; ++column)
        m_picturesList->setColumnWidth(column, m_picturesList->fontMetrics().horizontalAdvance(QString(widths[column], QLatin1Char('0'))) + 12);
    QPushButton* addPictures = f.button("addPicturesButton", QT_TR_NOOP("添加图片"), QT_TR_NOOP("选择图片文件加入列表"));
    QPushButton* changeSlot = f.button("changeSlotButton", QT_TR_NOOP("修改位号"), QT_TR_NOOP("修改选中图片的存放位号"));
    QPushButton* deleteSelected = f.button("deleteSelectedButton", QT_TR_NOOP("删除选中"), QT_TR_NOOP("从列表中删除选中的图片"));
    QPushButton* moveUp = f.button("moveUpButton", QT_TR_NOOP("上移"), QT_TR_NOOP("把选中的图片在列表中上移一行（也可拖动行）"));
    QPushButton* moveDown = f.button("moveDownButton", QT_TR_NOOP("下移"), QT_TR_NOOP("把选中的图片在列表中下移一行（也可拖动行）"));
    QPushButton* clearList = f.button("clearListButton", QT_TR_NOOP("清空列表"), QT_TR_NOOP("清空图片列表"));
    QPushButton* saveList = f.button("saveListButton", QT_TR_NOOP("保存列表"), QT_TR_NOOP("把图片列表保存到文件"));
    QPushButton* loadList = f.button("loadListButton", QT_TR_NOOP("加载列表"), QT_TR_NOOP("从文件加载图片列表"));
    QLabel* fitLabel = f.label(QT_TR_NOOP("缩放："));
    fitLabel->setObjectName(QStringLiteral("fitLabel"));
    m_fitChoice = f.combo("fitBox", fitSources());
    QLabel* ditherLabel = f.label(QT_TR_NOOP("抖动："));
    ditherLabel->setObjectName(QStringLiteral("ditherLabel"));
    m_ditherChoice = f.combo("ditherBox", ditherSources());
    QPushButton* preview = f.button("previewButton", QT_TR_NOOP("预览"), QT_TR_NOOP("按所选的缩放和抖动预览选中的图片"));
    QPushButton* erasePictures = f.button("erasePicturesButton", QT_TR_NOOP("擦除图片区"), QT_TR_NOOP("擦除模组Flash中的图片区"));
    QPushButton* downloadSelected = f.button("downloadSelectedButton", QT_TR_NOOP("下载选中"), QT_TR_NOOP("把选中的图片下载到模组"));
    QPushButton* downloadAll = f.button("downloadAllButton", QT_TR_NOOP("下载全部"), QT_TR_NOOP("把列表中的全部图片下载到模组"));
    m_helpButton = f.button("helpButton", nullptr);  // captioned at initialisation

    QGroupBox* showGroup = f.group(QT_TR_NOOP("满图显示"));
    showGroup->setObjectName(QStringLiteral("groupShow"));
    QLabel* showSlotLabel = f.label(QT_TR_NOOP("位号："));
    showSlotLabel->setObjectName(QStringLiteral("showSlotLabel"));
    m_showSlotEdit = f.edit("showSlotEdit", 5, centred);
    QPushButton* showPicture = f.button("showPictureButton", QT_TR_NOOP("显示图片"), QT_TR_NOOP("在模组上满屏显示该位号的图片"));

    QGroupBox* cropGroup = f.group(QT_TR_NOOP("图片裁切"));
    cropGroup->setObjectName(QStringLiteral("groupCrop"));
    QLabel* cropSlotLabel = f.label(QT_TR_NOOP("位号："));
    cropSlotLabel->setObjectName(QStringLiteral("cropSlotLabel"));
    m_cropSlotEdit = f.edit("cropSlotEdit", 5, centred);
    QLabel* cropAreaLabel = f.label(QT_TR_NOOP("裁切区域"));
    cropAreaLabel->setObjectName(QStringLiteral("cropAreaLabel"));
    QLabel* topLeftLabel = f.label(QT_TR_NOOP("左上角："));
    topLeftLabel->setObjectName(QStringLiteral("topLeftLabel"));
    m_cropLeftEdit = f.edit("cropLeftEdit", 4);
    m_cropTopEdit = f.edit("cropTopEdit", 4);
    QLabel* bottomRightLabel = f.label(QT_TR_NOOP("右下角："));
    bottomRightLabel->setObjectName(QStringLiteral("bottomRightLabel"));
    m_cropRightEdit = f.edit("cropRightEdit", 4);
    m_cropBottomEdit = f.edit("cropBottomEdit", 4);
    QLabel* placeLabel = f.label(QT_TR_NOOP("放置点："));
    placeLabel->setObjectName(QStringLiteral("placeLabel"));
    m_placeXEdit = f.edit("placeXEdit", 4);
    m_placeYEdit = f.edit("placeYEdit", 4);
    QPushButton* cropShow = f.button("cropShowButton", QT_TR_NOOP("裁切显示"), QT_TR_NOOP("在模组上显示该位号图片的一部分"));

    {
        // Widgets and inner layouts made without a parent get one when their layout is added to
        // the page's grid below, so none of them is deleted by hand. The order of the layout calls
        // does not affect Tab, which follows the order of creation above.
        auto* listButtons = new QVBoxLayout;
        for (QPushButton* b : {addPictures, changeSlot, deleteSelected})
            listButtons->addWidget(b);
        auto* moves = new QHBoxLayout;
        moves->setSpacing(0);
        moves->addWidget(moveUp);
        moves->addWidget(moveDown);
        listButtons->addLayout(moves);
        for (QPushButton* b : {clearList, saveList, loadList})
            listButtons->addWidget(b);
        listButtons->addStretch(1);
        auto* conversion = new QHBoxLayout;
        conversion->addWidget(fitLabel);
        conversion->addWidget(m_fitChoice, 1);
        conversion->addWidget(ditherLabel);
        conversion->addWidget(m_ditherChoice, 1);
        conversion->addWidget(preview);
        auto* downloads = new QHBoxLayout;
        for (QPushButton* b : {erasePictures, downloadSelected, downloadAll, m_helpButton})
            downloads->addWidget(b);

        auto* show = new QGridLayout(showGroup);
        show->addWidget(showSlotLabel, 0, 0);
        show->addWidget(m_showSlotEdit, 0, 1);
        show->addWidget(showPicture, 1, 0, 1, 2);

        auto* crop = new QGridLayout(cropGroup);
        crop->setHorizontalSpacing(0);
        crop->addWidget(cropSlotLabel, 0, 0);
        crop->addWidget(m_cropSlotEdit, 0, 1, 1, 2);
        crop->addWidget(cropAreaLabel, 1, 0, 1, 3, Qt::AlignHCenter);
        crop->addWidget(topLeftLabel, 2, 0);
        crop->addWidget(m_cropLeftEdit, 2, 1);
        crop->addWidget(m_cropTopEdit, 2, 2);
        crop->addWidget(bottomRightLabel, 3, 0);
        crop->addWidget(m_cropRightEdit, 3, 1);
        crop->addWidget(m_cropBottomEdit, 3, 2);
        crop->addWidget(placeLabel, 4, 0);
        crop->addWidget(m_placeXEdit, 4, 1);
        crop->addWidget(m_placeYEdit, 4, 2);
        crop->addWidget(cropShow, 5, 0, 1, 3);

        auto* right = new QVBoxLayout;
        right->addWidget(showGroup);
        right->addWidget(cropGroup);
        right->addStretch(1);

        // The list takes all spare height and width, being in the one stretched row and column.
        // The groups on the right span the three rows, so the conversion and download lines run
        // under the list and its buttons only.
        auto* page = new QGridLayout(this);
        page->setContentsMargins(f.units().pixelsX(2), f.units().pixelsY(2), f.units().pixelsX(2), f.units().pixelsY(2));
        page->addWidget(m_picturesList, 0, 0);
        page->addLayout(listButtons, 0, 1);
        page->addLayout(conversion, 1, 0, 1, 2);
        page->addLayout(downloads, 2, 0, 1, 2);
        page->addLayout(right, 0, 2, 3, 1);
        page->setRowStretch(0, 1);
        page->setColumnStretch(0, 1);
    }
    // Has to exist before the syncSelection call that ends this function, which reaches
    // updatePreview and asks this window whether it is visible.
    m_preview = new PicturePreviewWindow(this);

    // The two slot edits take digits only; an emptied one still reaches the
    // value exchange, which asks for a whole number.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    // One validator serves both edits and belongs to the page. It also keeps out a minus sign; the
    // crop and placing edits are given no validator here.
    m_showSlotEdit->setValidator(digits);
    m_cropSlotEdit->setValidator(digits);

    connect(addPictures, &QPushButton::clicked, this, &PicturePage::onAddPictures);
    connect(changeSlot, &QPushButton::clicked, this, &PicturePage::onChangeSlot);
    connect(deleteSelected, &QPushButton::clicked, this, &PicturePage::onDeleteSelected);
    connect(moveUp, &QPushButton::clicked, this, &PicturePage::onMoveUp);
    connect(moveDown, &QPushButton::clicked, this, &PicturePage::onMoveDown);
    connect(clearList, &QPushButton::clicked, this, &PicturePage::onClearList);
    connect(saveList, &QPushButton::clicked, this, &PicturePage::onSaveList);
    connect(loadList, &QPushButton::clicked, this, &PicturePage::onLoadList);
    connect(erasePictures, &QPushButton::clicked, this, &PicturePage::onErasePictures);
    connect(downloadSelected, &QPushButton::clicked, this, &PicturePage::onDownloadSelected);
    connect(downloadAll, &QPushButton::clicked, this, &PicturePage::onDownloadAll);
    new TakenSlotsTip(m_context.link, {downloadSelected, downloadAll}, this);
    new LinkGate(m_context.link, {downloadSelected, downloadAll, showPicture, cropShow}, this);
    connect(showPicture, &QPushButton::clicked, this, &PicturePage::onShowPicture);
    connect(cropShow, &QPushButton::clicked, this, &PicturePage::onCropShow);
    connect(m_helpButton, &QPushButton::clicked, this, &PicturePage::onHelp);
    connect(preview, &QPushButton::clicked, this, &PicturePage::showPreview);
    // QComboBox::activated fires on the user's choice only, not on setCurrentIndex. That lets
    // showChoicesOfSelectedRow set the boxes without the values being written back into the row;
    // currentIndexChanged would bring about just that.
    connect(m_fitChoice, &QComboBox::activated, this, &PicturePage::chooseForSelectedRow);
    connect(m_ditherChoice, &QComboBox::activated, this, &PicturePage::chooseForSelectedRow);
    // After the view's own connections: the selection has followed the change.
    connect(m_picturesList->selectionModel(), &QItemSelectionModel::selectionChanged, this, &PicturePage::syncSelection);
    // A move changes the number of the selected row while the same row stays selected, and a reset
    // clears the selection without a signal from the selection model. Neither can be relied on to
    // raise selectionChanged, so both are followed separately; otherwise the model could keep an
    // old row number for the downloads.
    connect(m_rows, &QAbstractItemModel::rowsMoved, this, &PicturePage::syncSelection);
    connect(m_rows, &QAbstractItemModel::modelReset, this, &PicturePage::syncSelection);
    // Handles removals from the button and from the Delete key alike. With 3 rows held and 2
    // counted, deleting one by one takes the count 2, 1, 0 and then keeps it at 0. The selection
    // is synced again because rows below the removed ones have moved up.
    connect(m_rows, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        // A list loaded with a slot line left over counts one row less than
        // it holds; deleting that row as well would take the count below 0.
        m_itemCount = qMax(0, m_itemCount - (last - first + 1));
        syncSelection();
    });
    // Brings the boxes into their starting state: with no row selected, both are disabled.
    syncSelection();
}

void PicturePage::setInitialState()
{
    m_nextSlot = 0;
    m_itemCount = 0;
    m_showSlot = 0;
    writeFields();  // every number edit shows 0
    m_picturesList->show();
    // The class name is the translation context under which QT_TR_NOOP texts of this class are
    // filed, so the caption can be looked up again when the language changes.
    setSourceText(m_helpButton, metaObject()->className(), QT_TR_NOOP("打开帮助"));
}

// Returns false when an edit stopped the reading. The edits bound before that one have then
// already changed their members, so a false result does not mean that nothing was read.
bool PicturePage::readFields()
{
    return m_fields.read();
}

void PicturePage::writeFields()
{
    m_fields.write();
}

// ---- The picture list ----

void PicturePage::insertRows(const QVector<app::PictureRow>& rows)
{
    // Leaves m_itemCount as it is, because the callers advance it differently: adding counts every
    // inserted row, loading takes the count that came with the file.
    m_rows->insert(m_itemCount, rows);
}

void PicturePage::onAddPictures()
{
    // The port first: the screen size is known once the port is open.
    if (!core::showProblem(m_context.prompts, this, m_context.link.portProblem()))
        return;
    // The hint titles the chooser: said where the choosing is, stopping nobody.
    const QStringList files = m_context.prompts.openFiles(this, app::addPicturesHint(), app::pictureChooserFilter());
    // The size is used twice, to sort the chosen files and to word the box about those left out,
    // so both speak of the same screen. The accepted files are still added when others are
    // refused.
    const QSize screen = m_context.link.screenSize();
    const app::ChosenPictures chosen = app::sortChosenPictures(files, screen.width(), screen.height());
    if (!chosen.notAdded.isEmpty())
        m_context.prompts.message(core::BoxKind::Plain, this, app::notAddedText(chosen.notAdded, screen.width(), screen.height()));
    // Only accepted files use up a slot: with m_nextSlot at 4 and three accepted files the rows
    // get 4, 5 and 6, and the next picture will get 7. Deleting a row does not give its number
    // back.
    QVector<app::PictureRow> rows;
    for (const QString& file : chosen.accepted)
        rows.append(app::withDefaultChoices({QString::number(m_nextSlot++), QDir::toNativeSeparators(file)}));
    // Insert first, count afterwards: insertRows takes m_itemCount as the position, so raising it
    // beforehand would aim past the place meant for the new rows.
    insertRows(rows);
    m_itemCount += int(rows.size());
}

// The model keeps its own copy of the selected row because the download workers ask for it from
// their threads, where the view must not be touched. The copy is set before the boxes and the
// preview are refreshed.
void PicturePage::syncSelection()
{
    m_rows->setSelectedRow(m_picturesList->selectedRow());
    showChoicesOfSelectedRow();
}

void PicturePage::showChoicesOfSelectedRow()
{
    // selectedRow is negative when nothing is selected. The boxes are then disabled and go on
    // showing the last row's choices, which do not reach a row, since chooseForSelectedRow also
    // leaves on a negative row.
    const int selected = m_picturesList->selectedRow();
    m_fitChoice->setEnabled(selected >= 0);
    m_ditherChoice->setEnabled(selected >= 0);
    if (selected >= 0) {
        const app::PictureRow row = m_rows->row(selected);
        m_fitChoice->setCurrentIndex(fitIndex(row.fit));
        m_ditherChoice->setCurrentIndex(ditherIndex(row.dither));
    }
    updatePreview();
}

void PicturePage::chooseForSelectedRow()
{
    const int selected = m_picturesList->selectedRow();
    if (selected < 0)
        return;
    // The index in a box is used directly as the index into imaging's table. This holds because
    // fitSources and ditherSources list the names in table order; sorting or filtering the boxes
    // would store the wrong choice.
    m_rows->setChoices(selected, imaging::kFits[m_fitChoice->currentIndex()].value,
                       imaging::kDithers[m_ditherChoice->currentIndex()].value);
    updatePreview();
}

QSize PicturePage::screen() const
{
    return QSize(m_context.link.screenSize().width(), m_context.link.screenSize().height());
}

void PicturePage::showPreview()
{
    // The window must be shown first, since updatePreview does nothing while it is hidden. This
    // call also replaces whatever the window held when it was last closed, as changes made
    // meanwhile were not converted.
    m_preview->show();
    m_preview->raise();
    updatePreview();
}

// Converting takes a while for a large photograph: only while it is shown.
void PicturePage::updatePreview()
{
    if (!m_preview->isVisible())
        return;
    const int selected = m_picturesList->selectedRow();
    if (selected < 0)
        return m_preview->showPreview({QImage(), tr("没有文件被选中！")});
    // Reads the row, the screen size and the background colour afresh each time, so the picture
    // reflects their values at this moment.
    m_preview->showPreview(app::previewOf(m_rows->row(selected), screen(), app::rgbOf(m_context.palette.backColor())));
}

void PicturePage::onChangeSlot()
{
    const int row = m_rows->selectedRow();
    if (!core::showProblem(m_context.prompts, this, app::rowProblem(row)))
        return;
    // Wider than int, so that the range test below comes before the narrowing to int.
    const qint64 current = app::slotNumberOf(m_rows->row(row).slotText);
    // Two rows with one slot: "下载全部" would store the later picture over the earlier.
    const auto refusal = [this, row](int slot) {
        // Takes a copy of the rows each time a number is tried and leaves out the row being
        // edited, so confirming its present slot is no clash. If the first row already has slot 7,
        // asking 7 for the third is refused with a text naming row 1, counted from 1 as the user
        // sees it. An empty text means the slot is free.
        const QVector<app::PictureRow> rows = m_rows->rows();
        for (int other = 0; other < rows.size(); ++other) {
            if (other != row && app::slotNumberOf(rows[other].slotText) == slot)
                return tr("位号 %1 已被第 %2 行（%3）使用，请另选一个位号。")
                    .arg(slot)
                    .arg(other + 1)
                    .arg(QFileInfo(rows[other].path).fileName());
        }
        return QString();
    };
    // A slot outside 0 to kMaxSlot opens the dialog at 0: a current value of -1, for instance, is
    // not offered. The row keeps its text unless a number comes back, so cancelling changes
    // nothing in it.
    const int opening = current >= 0 && current <= app::kMaxSlot ? int(current) : 0;
    if (const std::optional<int> slot = m_context.prompts.slotNumber(this, opening, refusal))
        m_rows->setSlotText(row, QString::number(*slot));
    // Runs after a cancel too, and puts the members' values back into the page's number edits,
    // replacing anything typed there but not yet read.
    writeFields();
}

void PicturePage::onDeleteSelected()
{
    const int row = m_rows->selectedRow();
    if (!core::showProblem(m_context.prompts, this, app::rowProblem(row)))
        return;
    m_rows->removeRow(row);  // the count follows through rowsRemoved, as for the Delete key
}

void PicturePage::onMoveUp()
{
    moveSelected(-1);
}

void PicturePage::onMoveDown()
{
    moveSelected(1);
}

// Moving never changes how many rows there are: the place of the next
// added picture (m_itemCount) stays.
void PicturePage::moveSelected(int delta)
{
    const int row = m_picturesList->selectedRow();
    if (!core::showProblem(m_context.prompts, this, app::rowProblem(row)))
        return;
    // With four rows, moving row 1 down gives to = 2 and the destination 3, before row 3; moving
    // it up gives 0 for both. Passing 2 for the downward move would mean the place the row already
    // has, which Qt's models refuse. At either end of the list the press is ignored without a
    // message.
    const int to = row + delta;
    if (to < 0 || to >= m_rows->rowCount())
        return;
    // moveRow's destination is the row it goes before.
    if (m_rows->moveRow({}, row, {}, delta > 0 ? to + 1 : to))
        m_picturesList->selectRow(to);
}

// The call is queued, so rows may have been moved or deleted since the item ended. The row is
// therefore found through the number it had when read and not through its index. An item that was
// stopped or had nothing to send leaves the row's earlier mark alone.
void PicturePage::markItem(int item, app::DownloadEnd outcome)
{
    if (outcome == app::DownloadEnd::Stopped || outcome == app::DownloadEnd::NothingToSend)
        return;
    // The row the item was read from, wherever it is now.
    m_rows->setState(m_rows->rowOfNumber(m_download->rowNumberOfItem(item)),
                     outcome == app::DownloadEnd::Completed ? PictureListModel::State::Stored : PictureListModel::State::Failed);
}

// Qt sends the language change to widgets; the model is a plain QObject and has to be told from
// here, or its headers and choice names would stay in the former language.
void PicturePage::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        m_rows->retranslate();
    QWidget::changeEvent(e);
}

// No question is asked.
void PicturePage::onClearList()
{
    // Both counters are reset after the model is emptied, so they end at 0 whatever the removal
    // handler did to the count. The next picture added starts again at slot 0, unlike after
    // deleting single rows.
    m_rows->clear();
    m_itemCount = 0;
    m_nextSlot = 0;
}

void PicturePage::onSaveList()
{
    // The name is asked for by the main window; a failure is a warning box.
    const QString chosen = m_context.prompts.saveFile(window(), app::listSaveFilter());
    if (chosen.isEmpty())
        return;
    // The two texts are independent: an error goes into a box, while a note goes to the log
    // whether or not the saving succeeded.
    QString error, note;
    if (!app::savePictureList(chosen, m_rows->rows(), &error, &note))
        m_context.prompts.message(core::BoxKind::Warning, nullptr, error);
    if (!note.isEmpty())
        m_context.link.appendToLog(comm::Log::Receive, m_context.link.stampNow() + note + QStringLiteral("\r\n"));
}

void PicturePage::onLoadList()
{
    // A cancelled chooser, an unreadable file or one not in GBK: a warning box,
    // and the list stays as it was.
    const QString path = m_context.prompts.openFile(this, app::listOpenFilter());
    // A cancelled chooser is turned into a result that carries the load-failed text, so it leaves
    // by the same path as a file that could not be read.
    const app::LoadedList loaded = path.isEmpty() ? app::LoadedList{{}, 0, app::loadFailedText(), QString()} : app::loadPictureList(path);
    if (!loaded.error.isEmpty()) {
        m_context.prompts.message(core::BoxKind::Warning, nullptr, loaded.error);
        return;
    }
    // A warning does not stop the loading; it is only logged, and the rows are still taken over.
    if (!loaded.warning.isEmpty())
        m_context.link.appendToLog(comm::Log::Receive, m_context.link.stampNow() + loaded.warning + QStringLiteral("\r\n"));
    // The old list goes only now that the new one is known to be good. The count must be 0 before
    // insertRows, which uses it as the position, and takes the file's count afterwards. If the
    // file gave 3 rows but counts 2, a picture added next goes in at index 2, ahead of the last
    // row.
    m_rows->clear();
    m_itemCount = 0;
    m_nextSlot = 0;
    insertRows(loaded.rows);
    m_itemCount = loaded.itemCount;
}

// ---- Downloads ----

void PicturePage::onDownloadSelected()
{
    // Set at each start, so the job works with the background colour chosen at the time of the
    // click and not one from an earlier download.
    m_download->setBackground(app::rgbOf(m_context.palette.backColor()));
    m_download->onDownloadSelected();
}

void PicturePage::onDownloadAll()
{
    m_download->setBackground(app::rgbOf(m_context.palette.backColor()));
    m_download->onDownloadAll();
}

// ---- Pictures in the Flash ----

// Both read the fields once the checks have passed. A reading stopped by an
// edit without a whole number still sends, from the values the members hold.
void PicturePage::onShowPicture()
{
    core::showProblem(m_context.prompts, this, m_commands.onShowPicture([this] {
        readFields();
        return m_showSlot;
    }));
}

void PicturePage::onCropShow()
{
    // CropFields is filled by position: slot, left, top, right, bottom, then the placing point.
    // This is not the order in which the edits are read, so the two lists must not be aligned with
    // each other.
    core::showProblem(m_context.prompts, this, m_commands.onCropShow([this] {
        readFields();
        return app::CropFields{m_cropSlot, m_cropLeft, m_cropTop, m_cropRight, m_cropBottom, m_placeX, m_placeY};
    }));
}

void PicturePage::onErasePictures()
{
    // The question is passed in as a callback, leaving it to the command when to ask. Only an
    // explicit Yes returns true; any other answer counts as a refusal.
    core::showProblem(m_context.prompts, this, m_commands.onErasePictures([this] {
        return m_context.prompts.question(core::QuestionKind::YesNoWarning, this, app::PictureCommands::eraseQuestionText())
               == core::Answer::Yes;
    }));
}

// Typed but unread values go back to the members' values.
void PicturePage::onHelp()
{
    // The text is filed under the context of app::PictureCommands, so it is looked up there by
    // name; tr() would search this page's context and not find it.
    m_context.prompts.message(core::BoxKind::Plain, this, QCoreApplication::translate("app::PictureCommands", "此版本无帮助信息，请参考相关说明文档。"));
    writeFields();
}

}  // namespace ui
