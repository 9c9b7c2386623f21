/*
 * Builds a page of three drawing groups and turns each draw click into one command for the link.
 * For a typed value, control runs from the edits through readFields into the integer members, then
 * through a check in app, and on to a list or straight to a protocol builder and send. The two
 * list models hold what has been added, and their draw handlers use those entries, not the edits.
 * build has to run first, because the field registration and setInitialState both use the widgets
 * it makes. Short mode numbers, set by the radio handlers, decide which shape or point command a
 * click gives.
 */
#include "ui/pages/graphics/GraphicsPage.h"

#include "app/Shapes.h"
#include "comm/LinkController.h"
#include "core/Prompts.h"
#include "ui/main/Form.h"
#include "ui/main/LinkGate.h"
#include "app/Settings.h"
#include "ui/main/RowListView.h"
#include "ui/main/Translatable.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace ui {

namespace {

// Position carries the meaning here: foreground() tests for index 1, and the saved settings hold
// the index too. Both two-way mode boxes use this list, so a reordering would change the colour
// drawn and the choice restored.
const QList<const char*> kColourModes{QT_TRANSLATE_NOOP("ui::GraphicsPage", "背景色显示模式"),
                                      QT_TRANSLATE_NOOP("ui::GraphicsPage", "前景色显示模式")};

// Selection 1 of a display-mode list draws in the foreground colour.
bool foreground(const QComboBox* modeList)
{
    // A box with no selection has index -1 and so counts as background, like index 0.
    return modeList->currentIndex() == 1;
}

// A wrapped note as tall as its text needs at its least width, in every
// language. (A label that wraps asks its layouts for height-for-width, and
// the window's scroll area would then size the whole page from it.)
class NoteLabel : public QLabel {
public:
    // leastWidth is in pixels, so the caller converts from its layout units first.
    NoteLabel(int leastWidth, QWidget* parent) : QLabel(parent), m_leastWidth(leastWidth)
    {
        setWordWrap(true);
    }
    // Hides the height-for-width that word wrap brings, so that layouts take the fixed hints below
    // instead.
    bool hasHeightForWidth() const override { return false; }
    // The height is worked out again at each call, so a new text or font is followed. Text needs
    // its greatest height at its narrowest, so a wider label still has room for it.
    QSize minimumSizeHint() const override { return {m_leastWidth, heightForWidth(m_leastWidth)}; }
    // Equal to the minimum, so the note asks for no width beyond its least and leaves the spare to
    // the list in the same column.
    QSize sizeHint() const override { return minimumSizeHint(); }

private:
    int m_leastWidth;
};

}  // namespace

// The context is kept by reference and has to outlive the page.
GraphicsPage::GraphicsPage(UiContext& ctx, QWidget* parent) : QWidget(parent), m_context(ctx), m_fields(ctx.prompts)
{
    // Plain boxes of this page name it as their owner.
    setObjectName(QStringLiteral("graphicsPage"));
    // The edit pointers have no value until this returns, and the registrations below pass them
    // on.
    build();

    // The exchange order of the page.
    m_fields.number(m_rectLeftEdit, &m_rectLeft);
    // Registration order is reading order: when two edits hold bad text, the one registered first
    // is where reading stops.
    m_fields.number(m_rectTopEdit, &m_rectTop);
    m_fields.number(m_rectRightEdit, &m_rectRight);
    m_fields.number(m_rectBottomEdit, &m_rectBottom);
    m_fields.number(m_radiusEdit, &m_radius);
    m_fields.number(m_x1Edit, &m_x1);
    m_fields.number(m_y1Edit, &m_y1);
    m_fields.number(m_x2Edit, &m_x2);
    m_fields.number(m_y2Edit, &m_y2);
    m_fields.number(m_pointXEdit, &m_pointX);
    m_fields.number(m_pointYEdit, &m_pointY);

    // Comes after the registrations because it writes the members out through them.
    setInitialState();
}

void GraphicsPage::build()
{
    // The widgets of a group are made first and placed in layouts afterwards. Qt's default tab
    // order follows creation, so moving these calls can change how the Tab key walks through the
    // edits.
    Form f(this);
    const auto centred = Qt::AlignHCenter;

    // Rectangles and clearing.
    QGroupBox* rects = f.group(QT_TR_NOOP("背景色清屏"));
    // The index of this box goes to protocol::rectOpForMode and into the settings, so the order of
    // the four texts has to stay in step with both.
    m_rectModeBox = f.combo("rectModeBox", QList<const char*>{QT_TR_NOOP("背景色显示矩形"), QT_TR_NOOP("前景色显示矩形"),
                                                  QT_TR_NOOP("前景色填充矩形"), QT_TR_NOOP("背景色填充矩形")});
    QLabel* topLeft = f.label(QT_TR_NOOP("左上角："));
    m_rectLeftEdit = f.edit("rectLeftEdit", 3, centred);
    m_rectTopEdit = f.edit("rectTopEdit", 3, centred);
    QLabel* bottomRight = f.label(QT_TR_NOOP("右下角："));
    m_rectRightEdit = f.edit("rectRightEdit", 3, centred);
    m_rectBottomEdit = f.edit("rectBottomEdit", 3, centred);
    QPushButton* addRect = f.button("addRectButton", QT_TR_NOOP("添加>>"), QT_TR_NOOP("把左上角和右下角组成的矩形加入列表"));
    QPushButton* clearRects = f.button("clearRectsButton", QT_TR_NOOP("清空"), QT_TR_NOOP("清空矩形列表"));
    // The model calls rectangleRow for its row texts. That function is static, so it can be passed
    // as a plain function pointer.
    m_rects = new EntryListModel<protocol::Rect>(&GraphicsPage::rectangleRow, this);
    m_rectList = f.rowList("rectList");
    m_rectList->setModel(m_rects);
    QPushButton* drawRects = f.button("drawRectsButton", QT_TR_NOOP("绘    制"), QT_TR_NOOP("在模组上绘制列表中的矩形"));
    QPushButton* clearScreen = f.button("clearScreenButton", QT_TR_NOOP("全屏清屏"), QT_TR_NOOP("用背景色清除模组的整个屏幕"));
    {
        auto* corners = new QGridLayout;
        corners->addWidget(topLeft, 0, 0);
        corners->addWidget(m_rectLeftEdit, 0, 1);
        corners->addWidget(m_rectTopEdit, 0, 2);
        corners->addWidget(bottomRight, 1, 0);
        corners->addWidget(m_rectRightEdit, 1, 1);
        corners->addWidget(m_rectBottomEdit, 1, 2);
        corners->setHorizontalSpacing(0);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(addRect);
        buttons->addWidget(clearRects);
        auto* column = new QVBoxLayout(rects);
        column->addWidget(m_rectModeBox, 0, Qt::AlignHCenter);
        column->addLayout(corners);
        column->addLayout(buttons);
        // The one stretch in this column: spare height goes to the list, and the boxes and buttons
        // keep theirs.
        column->addWidget(m_rectList, 1);
        column->addWidget(drawRects);
        column->addWidget(clearScreen);
    }

    // One shape per click. The captions of the first row share one place,
    // and the radius edit lies on the place of the end point, so each shape
    // shows one row of fields.
    QGroupBox* shapes = f.group(QT_TR_NOOP("基本图形"));
    QLabel* shapeMode = f.label(QT_TR_NOOP("显示模式"));
    m_shapeModeBox = f.combo("shapeModeBox", kColourModes);
    m_circleRadio = f.radio("circleRadio", QT_TR_NOOP("画圆"));
    m_pointRadio = f.radio("pointRadio", QT_TR_NOOP("画点"));
    m_lineRadio = f.radio("lineRadio", QT_TR_NOOP("画直线"));
    // Adds an object name to what f.label makes, for the captions that showShapeFields shows and
    // hides.
    auto label = [&f](const char* name, const char* text) {
        QLabel* l = f.label(text);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_centreLabel = label("centreLabel", QT_TR_NOOP("圆心坐标"));
    m_pointLabel = label("pointLabel", QT_TR_NOOP("点坐标"));
    m_startLabel = label("startLabel", QT_TR_NOOP("起点坐标"));
    m_x1Edit = f.edit("x1Edit", 3, centred);
    m_y1Edit = f.edit("y1Edit", 3, centred);
    m_radiusLabel = label("radiusLabel", QT_TR_NOOP("半径"));
    m_endLabel = label("endLabel", QT_TR_NOOP("终点坐标"));
    m_x2Edit = f.edit("x2Edit", 3, centred);
    m_y2Edit = f.edit("y2Edit", 3, centred);
    m_radiusEdit = f.edit("radiusEdit", 3, centred);
    QPushButton* drawShape = f.button("drawShapeButton", QT_TR_NOOP("绘    制"), QT_TR_NOOP("在模组上绘制所选的图形"));
    {
        auto* fields = new QGridLayout;
        // Three captions lie in the same cell. This works because showShapeFields leaves just one
        // of them visible.
        for (QLabel* l : {m_centreLabel, m_pointLabel, m_startLabel})
            fields->addWidget(l, 0, 0);
        fields->addWidget(m_x1Edit, 0, 1);
        fields->addWidget(m_y1Edit, 0, 2);
        fields->addWidget(m_radiusLabel, 1, 0, Qt::AlignRight);
        fields->addWidget(m_endLabel, 1, 0);
        fields->addWidget(m_x2Edit, 1, 1);
        fields->addWidget(m_y2Edit, 1, 2);
        // Spans the two columns of the end point's edits, so the radius sits centred below the
        // pair above. It overlaps those edits in the grid, but is never shown along with them.
        fields->addWidget(m_radiusEdit, 1, 1, 1, 2, Qt::AlignHCenter);
        fields->setHorizontalSpacing(0);
        // Hidden widgets take no room in a grid, so row 1 would collapse for a point without a
        // minimum height.
        fields->setColumnMinimumWidth(0, 0);
        // A point has one row of fields: the button stays where it was.
        fields->setRowMinimumHeight(1, m_x2Edit->sizeHint().height());
        auto* column = new QVBoxLayout(shapes);
        column->addWidget(shapeMode);
        column->addWidget(m_shapeModeBox);
        column->addSpacing(f.units().pixelsY(4));
        for (QRadioButton* r : {m_circleRadio, m_pointRadio, m_lineRadio})
            column->addWidget(r);
        // Pushes the coordinate fields and the draw button to the bottom of the group.
        column->addStretch(1);
        column->addLayout(fields);
        column->addWidget(drawShape);
    }

    // Point sets and polylines.
    QGroupBox* multi = f.group(QT_TR_NOOP("多边形/线段"));
    QLabel* multiMode = f.label(QT_TR_NOOP("显示模式"));
    m_multiModeBox = f.combo("multiModeBox", kColourModes);
    m_multiPointRadio = f.radio("multiPointRadio", QT_TR_NOOP("画多点"));
    m_polylineRadio = f.radio("polylineRadio", QT_TR_NOOP("画多线段"));
    auto* hint = new NoteLabel(f.units().pixelsX(46), this);
    // The class name is the translation context under which QT_TR_NOOP records the text. Another
    // context would not find its translation.
    setSourceText(hint, metaObject()->className(), QT_TR_NOOP("提示：若要画封闭的多边形,使第一个点和最后一个点坐标相同即可。"));
    hint->setObjectName(QStringLiteral("hintLabel"));
    QLabel* addAt = f.label(QT_TR_NOOP("添加坐标"));
    m_pointXEdit = f.edit("pointXEdit", 3);
    m_pointYEdit = f.edit("pointYEdit", 3);
    QPushButton* addPoint = f.button("addPointButton", QT_TR_NOOP("添加>>"), QT_TR_NOOP("把坐标加入点列表"));
    QPushButton* clearPoints = f.button("clearPointsButton", QT_TR_NOOP("清空"), QT_TR_NOOP("清空点列表"));
    QPushButton* drawPoints = f.button("drawPointsButton", QT_TR_NOOP("绘制"), QT_TR_NOOP("在模组上绘制列表中的点或线段"));
    // Same arrangement as the rectangle list, with pointRow giving the texts.
    m_points = new EntryListModel<protocol::Pt>(&GraphicsPage::pointRow, this);
    m_pointList = f.rowList("pointList");
    m_pointList->setModel(m_points);
    {
        auto* radios = new QVBoxLayout;
        radios->addWidget(m_multiPointRadio);
        radios->addWidget(m_polylineRadio);
        auto* xy = new QHBoxLayout;
        xy->setSpacing(0);
        xy->addWidget(m_pointXEdit);
        xy->addWidget(m_pointYEdit);
        auto* left = new QVBoxLayout;
        left->addWidget(addAt);
        left->addLayout(xy);
        left->addWidget(addPoint);
        left->addWidget(clearPoints);
        left->addWidget(drawPoints);
        left->addStretch(1);
        auto* grid = new QGridLayout(multi);
        grid->addWidget(multiMode, 0, 0, 1, 2);
        grid->addWidget(m_multiModeBox, 1, 0, 1, 2, Qt::AlignHCenter);
        grid->addLayout(radios, 2, 0);
        grid->addWidget(hint, 2, 1);
        grid->addLayout(left, 3, 0);
        grid->addWidget(m_pointList, 3, 1);
        // Row 3 and column 1 meet at the point list, which therefore takes the spare room in both
        // directions.
        grid->setRowStretch(3, 1);
        grid->setColumnStretch(1, 1);
    }
    // Needs both lists to exist, since it measures their fonts, frames and scroll bars.
    fitListsToEntries();

    // Narrow margins inside the groups: three columns share the page.
    const int margin = f.units().pixelsX(2);
    // A group has no layout until the blocks above have made one on it, so this loop has to follow
    // them.
    for (QGroupBox* g : {rects, shapes, multi})
        g->layout()->setContentsMargins(margin, margin, margin, margin);

    auto* page = new QHBoxLayout(this);
    page->setSpacing(margin);
    page->setContentsMargins(f.units().pixelsX(2), f.units().pixelsY(2), f.units().pixelsX(2), f.units().pixelsY(2));
    // The stretch factors share out the width: 116 + 93 + 155 = 364, so the groups get about 32,
    // 26 and 43 percent as far as their minimum widths allow.
    page->addWidget(rects, 116);
    page->addWidget(shapes, 93);
    page->addWidget(multi, 155);

    // Two groups of radio buttons on one page.
    m_shapeGroup = new QButtonGroup(this);
    m_shapeGroup->addButton(m_circleRadio);
    m_shapeGroup->addButton(m_pointRadio);
    m_shapeGroup->addButton(m_lineRadio);
    m_multiGroup = new QButtonGroup(this);
    m_multiGroup->addButton(m_multiPointRadio);
    m_multiGroup->addButton(m_polylineRadio);

    // The gate gets the four buttons that send a command. Adding and clearing entries send
    // nothing, so those buttons are left out.
    new LinkGate(m_context.link, {drawRects, clearScreen, drawShape, drawPoints}, this);
    connect(addRect, &QPushButton::clicked, this, &GraphicsPage::onAddRectangle);
    connect(clearRects, &QPushButton::clicked, this, &GraphicsPage::onClearRectangles);
    connect(drawRects, &QPushButton::clicked, this, &GraphicsPage::onDrawRectangles);
    connect(clearScreen, &QPushButton::clicked, this, &GraphicsPage::onClearScreen);
    // The radios use clicked and not toggled. The handlers call setChecked themselves, which emits
    // toggled but not clicked, so a handler does not start itself again.
    connect(m_circleRadio, &QRadioButton::clicked, this, &GraphicsPage::onRadioCircle);
    connect(m_pointRadio, &QRadioButton::clicked, this, &GraphicsPage::onRadioPoint);
    connect(m_lineRadio, &QRadioButton::clicked, this, &GraphicsPage::onRadioLine);
    connect(drawShape, &QPushButton::clicked, this, &GraphicsPage::onDrawShape);
    connect(m_multiPointRadio, &QRadioButton::clicked, this, &GraphicsPage::onRadioMultiPoint);
    connect(m_polylineRadio, &QRadioButton::clicked, this, &GraphicsPage::onRadioPolyline);
    connect(addPoint, &QPushButton::clicked, this, &GraphicsPage::onAddPoint);
    connect(clearPoints, &QPushButton::clicked, this, &GraphicsPage::onClearPoints);
    connect(drawPoints, &QPushButton::clicked, this, &GraphicsPage::onDrawPoints);
}

namespace {
// The keys name the boxes as they were once found by name: stores written
// then keep their choices.
const char* const kModeKeys[] = {"modes/rectModeBox", "modes/shapeModeBox", "modes/multiModeBox"};
}  // namespace

// Entry i belongs to kModeKeys[i]. Swapping two boxes here without their keys would restore one
// box's choice into another. The pointers are valid once build has run.
std::array<QComboBox*, 3> GraphicsPage::modeBoxes() const
{
    return {m_rectModeBox, m_shapeModeBox, m_multiModeBox};
}

void GraphicsPage::saveSettings(app::Settings& settings) const
{
    // The index is stored rather than the text, so a saved choice still fits after a change of
    // language.
    const std::array<QComboBox*, 3> boxes = modeBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        settings.setValue(QLatin1String(kModeKeys[i]), boxes[i]->currentIndex());
}

void GraphicsPage::restoreSettings(const app::Settings& settings)
{
    const std::array<QComboBox*, 3> boxes = modeBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) {
        // A key without a valid value leaves its box as it stands, so a first start keeps the
        // selection from setInitialState.
        const QVariant v = settings.value(QLatin1String(kModeKeys[i]));
        // The upper bound is the box's own count: a stored 2 is taken by the rectangle box with
        // its four entries and ignored by a two-entry box. A valid value that is no number reads
        // as 0 and selects the first entry.
        if (v.isValid() && v.toInt() >= 0 && v.toInt() < boxes[i]->count())
            boxes[i]->setCurrentIndex(v.toInt());
    }
}

void GraphicsPage::fitListsToEntries()
{
    // Adds up the text, the scroll bar, the frame and spacing on both sides, and 8 pixels to
    // spare. A text of 150 with a bar of 17, a frame of 1 and no spacing gives 150 + 17 + 2 + 0 +
    // 8 = 177. The bar counts even while hidden, so a list that starts to scroll does not cover
    // its text.
    auto fit = [](RowListView* list, const QString& entry) {
        list->setMinimumWidth(list->fontMetrics().horizontalAdvance(entry) + list->verticalScrollBar()->sizeHint().width()
                              + 2 * list->frameWidth() + 2 * list->spacing() + 8);
    };
    // Rows with three-digit corners, as most of a screen gives (a list
    // longer than nine rows scrolls sideways for its last digit).
    fit(m_rectList, rectangleRow(9, {300, 200, 300, 200}));
    // Built with the same function that fills the rows, so the width follows the wording of the
    // current language.
    fit(m_pointList, pointRow(9, {300, 200}));
}

// The texts keep the line ends they had when the lists were text, so that
// their translations stay; a row has no use for them.
QString GraphicsPage::rectangleRow(int number, const protocol::Rect& r)
{
    // Each arg call fills the lowest marker left, so the order of calls is the order of the
    // numbers. Entry 1 with left 0, top 0, right 10 and bottom 20 reads 矩形1(0,0;10,20)
    // untranslated. trimmed comes last and drops the line end.
    return tr("矩形%1(%2,%3;%4,%5)\r\n").arg(number).arg(r.left).arg(r.top).arg(r.right).arg(r.bottom).trimmed();
}

QString GraphicsPage::pointRow(int number, const protocol::Pt& p)
{
    // Entry 2 at x 5 and y 7 reads 第2点(5,7) untranslated.
    return tr("第%1点(%2,%3)\r\n").arg(number).arg(p.x).arg(p.y).trimmed();
}

void GraphicsPage::changeEvent(QEvent* e)
{
    // The row texts are composed from numbers when needed, so the models have to be told to give
    // them again, and the widths are measured anew because a translation may be longer.
    if (e->type() == QEvent::LanguageChange) {
        fitListsToEntries();
        m_rects->retranslate();
        m_points->retranslate();
    }
    QWidget::changeEvent(e);
}

void GraphicsPage::setInitialState()
{
    // The zeros come from the member initialisers. This method does not reset the numbers itself.
    writeFields();  // every coordinate edit shows 0
    m_shapeModeBox->setCurrentIndex(0);
    m_rectModeBox->setCurrentIndex(0);
    // Sets the mode, the radio button and the visible fields together, so the three agree from the
    // start.
    onRadioCircle();
    m_multiModeBox->setCurrentIndex(0);
    // setChecked emits no clicked signal, so onRadioMultiPoint does not run and m_multiMode is set
    // by hand below.
    m_multiPointRadio->setChecked(true);
    m_shapeMode = 1;
    m_multiMode = 1;
    m_points->clear();
    m_rects->clear();
}

bool GraphicsPage::readFields()
{
    // Goes through the edits of all three groups, hidden ones included. Text that is no whole
    // number in a rectangle edit therefore also stops a point from being added. On false the
    // callers return at once.
    return m_fields.read();
}

void GraphicsPage::writeFields()
{
    m_fields.write();
}

// Used when an entry is refused on its way into a list. Refusals at drawing time go through warn.
void GraphicsPage::plain(const QString& text)
{
    m_context.prompts.message(core::BoxKind::Plain, this, text);
}

void GraphicsPage::warn(const QString& text)
{
    // Passes no owner, unlike plain, which names the page.
    m_context.prompts.message(core::BoxKind::Warning, nullptr, text);
}

bool GraphicsPage::checkLink()
{
    // True means the caller may go on. The three problems are all worked out before firstProblem
    // picks one, so none of these calls may count on an earlier one having passed.
    const comm::LinkController& link = m_context.link;
    return core::showProblem(m_context.prompts, this,
                             core::firstProblem({link.idleProblem(), link.portProblem(), link.paletteProblem()}));
}

void GraphicsPage::send(const protocol::Built& built)
{
    // The result is dropped because the callers do nothing after sending.
    core::showProblem(m_context.prompts, this, m_context.link.sendBuilt(built));
}

// ---- Rectangles and clearing ----

void GraphicsPage::onAddRectangle()
{
    // Tested before the edits are read, so a full list is reported whatever they hold. With a
    // limit of 19, a list of 18 takes one more and the next click is refused.
    if (m_rects->rowCount() >= app::kMaxRects) {
        plain(app::listFullText());
        return;
    }
    if (!readFields())
        return;
    const protocol::Rect rect{m_rectLeft, m_rectTop, m_rectRight, m_rectBottom};
    // An empty string means the rectangle is accepted. The screen size is asked for at each click,
    // so the check follows what the link reports at that moment.
    if (const QString why = app::rectangleError(rect, m_context.link.screenSize()); !why.isEmpty()) {
        plain(why);
        return;
    }
    m_rects->append(rect);
    // The members keep the values just added, so the edits show them again and the next rectangle
    // can start from them.
    writeFields();
    // The new entry is the last row and may lie below the visible part.
    m_rectList->scrollToBottom();
}

void GraphicsPage::onClearRectangles()
{
    m_rects->clear();
    // No read comes first, so text typed since the last read gives way to the members' values.
    writeFields();
}

void GraphicsPage::onDrawRectangles()
{
    // The link comes before the list: with a busy link and an empty list, the user is told about
    // the link.
    if (!checkLink())
        return;
    if (m_rects->entries().isEmpty()) {
        warn(tr("请至少输入一组坐标！"));
        return;
    }
    // The listed rectangles, whatever the edits show now.
    send(protocol::cmd::rectangles(protocol::rectOpForMode(m_rectModeBox->currentIndex()), m_rects->entries()));
}

void GraphicsPage::onClearScreen()
{
    if (!checkLink())
        return;
    send(protocol::cmd::clearScreen());
}

// ---- One shape per click ----

void GraphicsPage::showShapeFields(int mode)
{
    // Exactly one flag is true for modes 1 to 3. The first row of edits serves all three shapes,
    // as centre, point or start, while the second row holds a radius, nothing, or an end point.
    const bool circle = mode == 1, point = mode == 2, line = mode == 3;
    m_centreLabel->setVisible(circle);
    m_radiusLabel->setVisible(circle);
    m_radiusEdit->setVisible(circle);
    m_pointLabel->setVisible(point);
    m_startLabel->setVisible(line);
    m_endLabel->setVisible(line);
    m_x2Edit->setVisible(line);
    m_y2Edit->setVisible(line);
    m_x1Edit->setVisible(true);
    m_y1Edit->setVisible(true);
}

// The values stay as they are: the centre of a circle becomes the point or
// the start of a line when the shape changes.
void GraphicsPage::onRadioCircle()
{
    // Also called from setInitialState without a click, which is why it checks its radio button
    // itself.
    m_shapeMode = 1;
    m_circleRadio->setChecked(true);
    showShapeFields(1);
}

void GraphicsPage::onRadioPoint()
{
    m_shapeMode = 2;
    m_pointRadio->setChecked(true);
    showShapeFields(2);
}

void GraphicsPage::onRadioLine()
{
    m_shapeMode = 3;
    m_lineRadio->setChecked(true);
    showShapeFields(3);
}

void GraphicsPage::onDrawShape()
{
    if (!checkLink())
        return;
    // Mode 0 is the member's value before setInitialState. The guard also lets the final else
    // below stand for a line.
    if (m_shapeMode < 1 || m_shapeMode > 3)
        return;
    if (!readFields())
        return;
    // Taken once, so both ends of a line are judged against the same size.
    const QSize screen = m_context.link.screenSize();
    const bool fore = foreground(m_shapeModeBox);

    if (m_shapeMode == 1) {
        if (const QString why = app::circleError(m_x1, m_y1, m_radius, screen); !why.isEmpty()) {
            warn(why);
            return;
        }
        send(protocol::cmd::circle(fore, m_x1, m_y1, m_radius));
    } else if (m_shapeMode == 2) {
        if (const QString why = app::pointError(m_x1, m_y1, screen); !why.isEmpty()) {
            warn(why);
            return;
        }
        send(protocol::cmd::point(fore, m_x1, m_y1));
    } else {
        // The ends may lie in any order.
        QString why = app::pointError(m_x1, m_y1, screen);
        // The second end is tested just when the first has passed, so a line with two bad ends
        // gives one message.
        if (why.isEmpty())
            why = app::pointError(m_x2, m_y2, screen);
        if (!why.isEmpty()) {
            warn(why);
            return;
        }
        send(protocol::cmd::Line(fore, m_x1, m_y1, m_x2, m_y2));
    }
}

// ---- Point sets and polylines ----

// Both modes share one list of points.
void GraphicsPage::onRadioMultiPoint()
{
    // Takes effect at the next draw click. The listed points stay, so the same entries can be
    // drawn both ways.
    m_multiMode = 1;
}

void GraphicsPage::onRadioPolyline()
{
    m_multiMode = 2;
}

void GraphicsPage::onAddPoint()
{
    // Same order as for rectangles: room in the list, readable edits, then the range check.
    if (m_points->rowCount() >= app::kMaxPoints) {
        plain(app::listFullText());
        return;
    }
    if (!readFields())
        return;
    // Listed points have a check of their own, separate from the pointError used for single
    // shapes.
    if (const QString why = app::listedPointError(m_pointX, m_pointY, m_context.link.screenSize()); !why.isEmpty()) {
        plain(why);
        return;
    }
    m_points->append(protocol::Pt{m_pointX, m_pointY});
    writeFields();
    m_pointList->scrollToBottom();
}

void GraphicsPage::onClearPoints()
{
    m_points->clear();
    // As with the rectangles, unread typing is replaced by the last values read.
    writeFields();
}

void GraphicsPage::onDrawPoints()
{
    if (!checkLink())
        return;
    const bool fore = foreground(m_multiModeBox);
    // The points listed with "添加>>"; the edits are not read here.
    if (m_multiMode == 1) {
        if (m_points->entries().isEmpty()) {
            warn(tr("请至少输入一个点坐标！"));
            return;
        }
        send(protocol::cmd::pointSet(fore, m_points->entries()));
    } else if (m_multiMode == 2) {
        // One entry is enough for a point set but gives no segment here. n points give n - 1
        // segments, so a closed triangle takes four entries, the last equal to the first.
        if (m_points->entries().size() < 2) {
            warn(tr("请至少输入2个点坐标！"));
            return;
        }
        send(protocol::cmd::polyline(fore, m_points->entries()));
    }
}

}  // namespace ui
