#include "ui/pages/picture/PicturePage.h"

#include "app/Palette.h"
#include "comm/LinkController.h"
#include "core/Prompts.h"
#include "ui/main/Form.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

// A row's choices ride on its first column.
constexpr int kFitRole = Qt::UserRole;
constexpr int kDitherRole = Qt::UserRole + 1;

// How the choices are named in the lists, in the order of imaging's tables.
const char* const kFitTexts[] = {"原样", "完整缩放", "填满裁切", "拉伸"};
const char* const kDitherTexts[] = {"不抖动", "误差扩散", "有序抖动"};

app::PictureRow RowOf(const QTreeWidgetItem* item)
{
    return {item->text(0), item->text(1), imaging::Fit(item->data(0, kFitRole).toInt()),
            imaging::Dither(item->data(0, kDitherRole).toInt())};
}

template <class Value, size_t N>
QStringList ChoiceTexts(const imaging::Named<Value> (&table)[N], const char* const (&texts)[N])
{
    QStringList items;
    for (size_t i = 0; i < N; ++i)
        items << QString::fromUtf8(texts[i]);
    return items;
}

template <class Value, size_t N>
int IndexIn(const imaging::Named<Value> (&table)[N], Value value)
{
    for (size_t i = 0; i < N; ++i)
        if (table[i].value == value)
            return int(i);
    return 0;
}

}  // namespace

// ---- The preview ----

PicturePreviewWindow::PicturePreviewWindow(QWidget* page) : QWidget(page, Qt::Window | Qt::Tool)
{
    setObjectName(QStringLiteral("picturePreview"));
    setWindowTitle(QStringLiteral("图片预览"));
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("labelPreviewText"));
    m_text->setWordWrap(true);
    m_image = new QLabel;
    m_image->setObjectName(QStringLiteral("labelPreviewImage"));
    m_image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_image);
    scroll->setWidgetResizable(true);
    layout->addWidget(m_text);
    layout->addWidget(scroll, 1);
    resize(520, 360);  // a 480 × 272 screen whole
}

void PicturePreviewWindow::showPreview(const app::PicturePreview& preview)
{
    m_text->setText(preview.text);
    m_image->setPixmap(QPixmap::fromImage(preview.image));  // 1:1, never scaled
}

// ---- The rows for the workers ----

ListViewRows::ListViewRows(QTreeWidget* list) : list_(list)
{
    // Connected with this object as context, so that the list's last signals
    // (it outlives this copy) reach nothing once this is gone.
    QAbstractItemModel* model = list->model();
    auto sync = [this] { Sync(); };
    connect(model, &QAbstractItemModel::rowsInserted, this, sync);
    connect(model, &QAbstractItemModel::rowsRemoved, this, sync);
    connect(model, &QAbstractItemModel::rowsMoved, this, sync);
    connect(model, &QAbstractItemModel::dataChanged, this, sync);
    connect(model, &QAbstractItemModel::modelReset, this, sync);
    connect(model, &QAbstractItemModel::layoutChanged, this, sync);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, sync);
    Sync();
}

void ListViewRows::Sync()
{
    QVector<app::PictureRow> rows;
    rows.reserve(list_->topLevelItemCount());
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list_->topLevelItem(i);
        rows.append(RowOf(item));
    }
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    QMutexLocker l(&mutex_);
    rows_ = rows;
    selected_ = selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.first());
}

int ListViewRows::RowCount() const
{
    QMutexLocker l(&mutex_);
    return int(rows_.size());
}

int ListViewRows::SelectedRow() const
{
    QMutexLocker l(&mutex_);
    return selected_;
}

app::PictureRow ListViewRows::Row(int index) const
{
    QMutexLocker l(&mutex_);
    return index >= 0 && index < rows_.size() ? rows_.at(index) : app::PictureRow();
}

QVector<app::PictureRow> ListViewRows::Rows() const
{
    QMutexLocker l(&mutex_);
    return rows_;
}

// ---- The page ----

CPicturePage::CPicturePage(UiContext& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx), dx_(ctx.prompts), m_commands(ctx.link, this)
{
    // Plain boxes of this page name it as their owner.
    setObjectName(QStringLiteral("CPicturePage"));
    Build();
    m_rows = std::make_unique<ListViewRows>(m_listPictures);
    m_download = std::make_unique<app::PictureDownloadJob>(ctx.link, *m_rows, this);

    // The exchange order of the page; the button and the list are bound as
    // controls only.
    dx_.Int(editShowSlot_, &m_nShowSlot);
    dx_.Text(editHelp_, &m_strHelp);
    dx_.Int(editCropLeft_, &m_nCropLeft);
    dx_.Int(editCropTop_, &m_nCropTop);
    dx_.Int(editCropSlot_, &m_nCropSlot);
    dx_.Int(editPlaceX_, &m_nPlaceX);
    dx_.Int(editPlaceY_, &m_nPlaceY);
    dx_.Int(editCropRight_, &m_nCropRight);
    dx_.Int(editCropBottom_, &m_nCropBottom);

    OnInitDialog();
}

void CPicturePage::Build()
{
    Form f(this);
    f.Resize(371, 191);
    const auto centred = Qt::AlignHCenter;

    // In tab order. The help edit lies on the list's place, hidden.
    editHelp_ = f.MultiEdit("m_strHelp", 1, 10, 215, 150);
    m_listPictures = f.List("m_listPictures", {{QStringLiteral("位号"), 40}, {QStringLiteral("         文件路径"), 900}},
                            0, 0, 215, 142);
    m_listPictures->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPushButton* addPictures = f.Button("btnAddPictures", QStringLiteral("添加图片"), 221, 15, 50, 20);
    QPushButton* deleteSelected = f.Button("btnDeleteSelected", QStringLiteral("删除选中"), 221, 65, 50, 20);
    QPushButton* clearList = f.Button("btnClearList", QStringLiteral("清空列表"), 221, 90, 50, 20);
    QPushButton* erasePictures = f.Button("btnErasePictures", QStringLiteral("擦除图片区"), 5, 165, 50, 20);
    QPushButton* downloadSelected = f.Button("btnDownloadSelected", QStringLiteral("下载选中"), 70, 165, 50, 20);
    QPushButton* downloadAll = f.Button("btnDownloadAll", QStringLiteral("下载全部"), 135, 165, 50, 20);

    f.Group(QStringLiteral("满图显示"), 275, 7, 89, 54)->setObjectName(QStringLiteral("groupShow"));
    f.Label(QStringLiteral("位号："), 283, 25, 25, 8)->setObjectName(QStringLiteral("labelShowSlot"));
    editShowSlot_ = f.Edit("m_nShowSlot", 319, 22, 37, 14, centred);
    QPushButton* showPicture = f.Button("btnShowPicture", QStringLiteral("显示图片"), 285, 41, 69, 16);
    QPushButton* changeSlot = f.Button("btnChangeSlot", QStringLiteral("修改位号"), 221, 40, 50, 20);
    QPushButton* loadList = f.Button("btnLoadList", QStringLiteral("加载列表"), 221, 140, 50, 20);
    QPushButton* saveList = f.Button("btnSaveList", QStringLiteral("保存列表"), 221, 115, 50, 20);
    m_btnHelp = f.Button("btnHelp", QString(), 195, 165, 75, 20);  // captioned at initialisation

    f.Group(QStringLiteral("图片裁切"), 276, 65, 88, 118)->setObjectName(QStringLiteral("groupCrop"));
    f.Label(QStringLiteral("裁切区域"), 295, 101, 33, 8)->setObjectName(QStringLiteral("labelCropArea"));
    editCropSlot_ = f.Edit("m_nCropSlot", 319, 80, 37, 14, centred);
    f.Label(QStringLiteral("位号："), 288, 83, 25, 8)->setObjectName(QStringLiteral("labelCropSlot"));
    f.Label(QStringLiteral("左上角："), 281, 116, 33, 8)->setObjectName(QStringLiteral("labelTopLeft"));
    f.Label(QStringLiteral("右下角："), 281, 131, 33, 8)->setObjectName(QStringLiteral("labelBottomRight"));
    f.Label(QStringLiteral("放置点："), 281, 145, 33, 8)->setObjectName(QStringLiteral("labelPlace"));
    editCropLeft_ = f.Edit("m_nCropLeft", 315, 113, 20, 14);
    editCropTop_ = f.Edit("m_nCropTop", 335, 113, 20, 14);
    editCropRight_ = f.Edit("m_nCropRight", 315, 129, 20, 14);
    editCropBottom_ = f.Edit("m_nCropBottom", 335, 129, 20, 14);
    editPlaceX_ = f.Edit("m_nPlaceX", 315, 145, 20, 14);
    editPlaceY_ = f.Edit("m_nPlaceY", 335, 145, 20, 14);
    QPushButton* cropShow = f.Button("btnCropShow", QStringLiteral("裁切显示"), 284, 161, 69, 16);

    f.Label(QStringLiteral("缩放："), 1, 148, 22, 8)->setObjectName(QStringLiteral("labelFit"));
    m_fitChoice = f.Combo("comboFit", ChoiceTexts(imaging::kFits, kFitTexts), 23, 145, 62);
    f.Label(QStringLiteral("抖动："), 90, 148, 22, 8)->setObjectName(QStringLiteral("labelDither"));
    m_ditherChoice = f.Combo("comboDither", ChoiceTexts(imaging::kDithers, kDitherTexts), 112, 145, 55);
    QPushButton* preview = f.Button("btnPreview", QStringLiteral("预览"), 172, 145, 43, 14);
    m_preview = new PicturePreviewWindow(this);

    // The two slot edits take digits only; an emptied one still reaches the
    // value exchange, which asks for a whole number.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    editShowSlot_->setValidator(digits);
    editCropSlot_->setValidator(digits);

    connect(addPictures, &QPushButton::clicked, this, &CPicturePage::OnAddPictures);
    connect(changeSlot, &QPushButton::clicked, this, &CPicturePage::OnChangeSlot);
    connect(deleteSelected, &QPushButton::clicked, this, &CPicturePage::OnDeleteSelected);
    connect(clearList, &QPushButton::clicked, this, &CPicturePage::OnClearList);
    connect(saveList, &QPushButton::clicked, this, &CPicturePage::OnSaveList);
    connect(loadList, &QPushButton::clicked, this, &CPicturePage::OnLoadList);
    connect(erasePictures, &QPushButton::clicked, this, &CPicturePage::OnErasePictures);
    connect(downloadSelected, &QPushButton::clicked, this, &CPicturePage::OnDownloadSelected);
    connect(downloadAll, &QPushButton::clicked, this, &CPicturePage::OnDownloadAll);
    connect(showPicture, &QPushButton::clicked, this, &CPicturePage::OnShowPicture);
    connect(cropShow, &QPushButton::clicked, this, &CPicturePage::OnCropShow);
    connect(m_btnHelp, &QPushButton::clicked, this, &CPicturePage::OnHelp);
    connect(preview, &QPushButton::clicked, this, &CPicturePage::showPreview);
    connect(m_fitChoice, &QComboBox::activated, this, &CPicturePage::chooseForSelectedRow);
    connect(m_ditherChoice, &QComboBox::activated, this, &CPicturePage::chooseForSelectedRow);
    connect(m_listPictures, &QTreeWidget::itemSelectionChanged, this, &CPicturePage::showChoicesOfSelectedRow);
    showChoicesOfSelectedRow();
}

void CPicturePage::OnInitDialog()
{
    m_nNextSlot = 0;
    m_nItemCount = 0;
    m_nShowSlot = 0;
    // Built before the first writing of the fields: every reading takes the
    // hidden edit back into the member, so an edit left empty would wipe
    // the text at the first command.
    m_strHelp = app::PictureCommands::HelpText();
    WriteFields();  // every number edit shows 0
    m_listPictures->show();
    editHelp_->hide();  // for the page's whole life
    m_btnHelp->setText(QStringLiteral("打开帮助"));
}

bool CPicturePage::ReadFields()
{
    return dx_.Read();
}

void CPicturePage::WriteFields()
{
    dx_.Write();
}

// ---- The picture list ----

void CPicturePage::InsertRows(const QVector<app::PictureRow>& rows)
{
    QList<QTreeWidgetItem*> items;
    for (const app::PictureRow& row : rows) {
        auto* item = new QTreeWidgetItem(QStringList{row.slotText, row.path});
        item->setData(0, kFitRole, int(row.fit));
        item->setData(0, kDitherRole, int(row.dither));
        items << item;
    }
    // A list loaded with a slot line left over counts one row less than it
    // holds; deleting that row as well would take the count below 0.
    m_listPictures->insertTopLevelItems(qBound(0, m_nItemCount, m_listPictures->topLevelItemCount()), items);
}

void CPicturePage::OnAddPictures()
{
    QVector<app::PictureRow> rows;
    for (const QString& file : app::ChoosePicturesToAdd(ctx_.link, this))
        rows.append(app::withDefaultChoices({QString::number(m_nNextSlot++), QDir::toNativeSeparators(file)}));
    InsertRows(rows);
    m_nItemCount += int(rows.size());
}

void CPicturePage::showChoicesOfSelectedRow()
{
    const QList<QTreeWidgetItem*> selected = m_listPictures->selectedItems();
    m_fitChoice->setEnabled(!selected.isEmpty());
    m_ditherChoice->setEnabled(!selected.isEmpty());
    if (!selected.isEmpty()) {
        const app::PictureRow row = RowOf(selected.first());
        m_fitChoice->setCurrentIndex(IndexIn(imaging::kFits, row.fit));
        m_ditherChoice->setCurrentIndex(IndexIn(imaging::kDithers, row.dither));
    }
    updatePreview();
}

void CPicturePage::chooseForSelectedRow()
{
    const QList<QTreeWidgetItem*> selected = m_listPictures->selectedItems();
    if (selected.isEmpty())
        return;
    selected.first()->setData(0, kFitRole, int(imaging::kFits[m_fitChoice->currentIndex()].value));
    selected.first()->setData(0, kDitherRole, int(imaging::kDithers[m_ditherChoice->currentIndex()].value));
    updatePreview();
}

QSize CPicturePage::screen() const
{
    return QSize(ctx_.link.m_nScreenWidth, ctx_.link.m_nScreenHeight);
}

void CPicturePage::showPreview()
{
    m_preview->show();
    m_preview->raise();
    updatePreview();
}

// Converting takes a while for a large photograph: only while it is shown.
void CPicturePage::updatePreview()
{
    if (!m_preview->isVisible())
        return;
    // From the list itself: the copy for the workers may not have seen the
    // selection yet.
    const QList<QTreeWidgetItem*> selected = m_listPictures->selectedItems();
    if (selected.isEmpty())
        return m_preview->showPreview({QImage(), QStringLiteral("没有文件被选中！")});
    m_preview->showPreview(app::previewOf(RowOf(selected.first()), screen(), app::rgbOf(ctx_.palette.m_crBackColor)));
}

void CPicturePage::OnChangeSlot()
{
    const int row = m_rows->SelectedRow();
    if (!app::CheckRowSelected(ctx_.prompts, this, row))
        return;
    if (const std::optional<int> slot = ctx_.prompts.SlotNumber(this))
        m_listPictures->topLevelItem(row)->setText(0, QString::number(*slot));
    WriteFields();
}

void CPicturePage::OnDeleteSelected()
{
    const int row = m_rows->SelectedRow();
    if (!app::CheckRowSelected(ctx_.prompts, this, row))
        return;
    delete m_listPictures->takeTopLevelItem(row);
    m_nItemCount = qMax(0, m_nItemCount - 1);
}

// No question is asked.
void CPicturePage::OnClearList()
{
    m_listPictures->clear();
    m_nItemCount = 0;
    m_nNextSlot = 0;
}

void CPicturePage::OnSaveList()
{
    app::SavePictureListAs(ctx_.prompts, window(), m_rows->Rows());
}

void CPicturePage::OnLoadList()
{
    const std::optional<app::LoadedList> loaded = app::LoadPictureListFrom(ctx_.prompts, this);
    if (!loaded)
        return;  // the list stays as it was
    m_listPictures->clear();
    m_nItemCount = 0;
    m_nNextSlot = 0;
    InsertRows(loaded->rows);
    m_nItemCount = loaded->itemCount;
}

// ---- Downloads ----

void CPicturePage::OnDownloadSelected()
{
    m_download->setBackground(app::rgbOf(ctx_.palette.m_crBackColor));
    m_download->OnDownloadSelected();
}

void CPicturePage::OnDownloadAll()
{
    m_download->setBackground(app::rgbOf(ctx_.palette.m_crBackColor));
    m_download->OnDownloadAll();
}

// ---- Pictures in the Flash ----

// Both read the fields once the checks have passed. A reading stopped by an
// edit without a whole number still sends, from the values the members hold.
void CPicturePage::OnShowPicture()
{
    m_commands.OnShowPicture([this] {
        ReadFields();
        return m_nShowSlot;
    });
}

void CPicturePage::OnCropShow()
{
    m_commands.OnCropShow([this] {
        ReadFields();
        return app::CropFields{m_nCropSlot, m_nCropLeft, m_nCropTop, m_nCropRight, m_nCropBottom, m_nPlaceX, m_nPlaceY};
    });
}

void CPicturePage::OnErasePictures()
{
    m_commands.OnErasePictures();
}

// Typed but unread values go back to the members' values; the hidden help
// edit receives the help text.
void CPicturePage::OnHelp()
{
    m_commands.OnHelp();
    WriteFields();
}

}  // namespace ui
