/*
 * Shows the mirror's image on a canvas above a row with the scale box and the save button. A
 * choice in the box goes to the canvas, which changes its least size and repaints, and is then
 * announced by scaleChanged; a change in the mirror only repaints. Painting and tooltips both take
 * their geometry from the canvas's screenRect, so a tooltip matches the pixel drawn under the
 * pointer. Saving reads the mirror's image directly, so neither the scale nor the touch marks
 * drawn here reach the file.
 */
#include "ui/mirror/MirrorView.h"

#include "app/Mirror.h"
#include "core/Files.h"
#include "core/Prompts.h"

#include <QBuffer>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

namespace ui {

// The drawing area inside the view. It holds the scale in force and asks the view for tooltip
// texts, so the view must be its parent and outlive it.
class MirrorCanvas : public QWidget {
public:
    MirrorCanvas(app::Mirror& mirror, MirrorView* view) : QWidget(view), m_mirror(mirror), m_view(view)
    {
        setObjectName(QStringLiteral("mirrorCanvas"));
        // Qt no longer clears the background with this set, so paintEvent has to fill the whole
        // widget, margins included.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setScale(MirrorView::Scale scale)
    {
        m_scale = scale;
        // Fitted, the least size is a quarter each way: a screen of 800 by 480 may shrink to 200
        // by 120.
        const QSize screen(m_mirror.model().width, m_mirror.model().height);
        // At a fixed scale the pane needs the whole picture; fitted it takes what it is given.
        setMinimumSize(scale == MirrorView::Scale::Actual ? screen
                       : scale == MirrorView::Scale::Double ? screen * 2
                                                            : QSize(screen.width() / 4, screen.height() / 4));
        updateGeometry();
        update();
    }
    MirrorView::Scale scale() const { return m_scale; }
    QSize sizeHint() const override
    {
        const QSize screen(m_mirror.model().width, m_mirror.model().height);
        return m_scale == MirrorView::Scale::Double ? screen * 2 : screen;
    }

    // Centres the picture in the canvas. Fitted, a screen of 400 by 240 in a canvas of 1000 by 480
    // becomes 800 by 480 and starts at x = 100.
    QRect screenRect() const
    {
        const QSize screen(m_mirror.model().width, m_mirror.model().height);
        QSize size = screen;
        if (m_scale == MirrorView::Scale::Double)
            size = screen * 2;
        else if (m_scale == MirrorView::Scale::Fit)
            size = screen.scaled(this->size(), Qt::KeepAspectRatio);
        return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    }

    // The screen pixel under a point of the canvas, or (-1, -1).
    QPoint pixelAt(const QPoint& p) const
    {
        const QRect r = screenRect();
        if (!r.contains(p))
            return {-1, -1};
        // Multiplying before dividing keeps the precision, and rounding down keeps the result on
        // the screen: for 400 pixels drawn 800 wide, the last offset 799 gives 799 * 400 / 800 =
        // 399.
        return {int(qint64(p.x() - r.left()) * m_mirror.model().width / r.width()),
                int(qint64(p.y() - r.top()) * m_mirror.model().height / r.height())};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        const QRect r = screenRect();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);  // each module pixel a crisp block
        painter.drawImage(r, m_mirror.image());
        painter.setRenderHint(QPainter::Antialiasing, true);
        const double sx = double(r.width()) / m_mirror.model().width;
        const double sy = double(r.height()) / m_mirror.model().height;
        // Marks grow with the picture but stay visible when it is small: a factor of 2 gives a
        // radius of 16, while 0.5 would give 4 and is raised to 6.
        const double radius = std::max(6.0, 8.0 * sx);
        for (const app::Mirror::TouchMark& m : m_mirror.touchMarks()) {
            // The added half aims at the middle of the pixel: at a factor of 2, pixel 10 covers
            // offsets 20 to 22 and its mark is centred on 21.
            const QPointF centre(r.left() + (m.point.x() + 0.5) * sx, r.top() + (m.point.y() + 0.5) * sy);
            QColor ring(255, 64, 160);
            // Strength serves as opacity, so it has to lie between 0 and 1. The fill takes 35
            // percent of it, which leaves the picture visible inside the ring.
            ring.setAlphaF(float(m.strength));
            painter.setPen(QPen(ring, 2));
            QColor fill = ring;
            fill.setAlphaF(float(m.strength * 0.35));
            painter.setBrush(fill);
            painter.drawEllipse(centre, radius, radius);
        }
    }

    bool event(QEvent* e) override
    {
        // The text is looked up at the pointer's position on every request, and a tooltip still
        // showing is hidden where there is none. Returning true ends the handling here, so the
        // base class shows nothing of its own.
        if (e->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(e);
            const QString text = m_view->toolTipAt(help->pos());
            if (text.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), text, this);
            return true;
        }
        return QWidget::event(e);
    }

private:
    app::Mirror& m_mirror;
    MirrorView* m_view;
    MirrorView::Scale m_scale = MirrorView::Scale::Fit;
};

MirrorView::MirrorView(app::Mirror& mirror, core::Prompts& prompts, QWidget* parent)
    : QWidget(parent),
      m_mirror(mirror),
      m_prompts(prompts),
      m_canvas(new MirrorCanvas(mirror, this)),
      m_scaleLabel(new QLabel(this)),
      m_scaleBox(new QComboBox(this)),
      m_saveButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("mirrorView"));
    m_scaleBox->setObjectName(QStringLiteral("scaleBox"));
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_scaleLabel->setBuddy(m_scaleBox);
    m_scaleBox->addItems({QString(), QString(), QString()});  // texts in retranslateUi, in the order of Scale

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_scaleLabel);
    controls->addWidget(m_scaleBox);
    controls->addStretch(1);
    controls->addWidget(m_saveButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_canvas, 1);
    layout->addLayout(controls);

    // Texts and the first scale are set before the signals are connected, so building the view
    // emits no scaleChanged.
    retranslateUi();
    setScale(Scale::Fit);
    connect(m_scaleBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        m_canvas->setScale(Scale(index));
        // The view's own least size is read at once by whoever follows it.
        updateGeometry();
        emit scaleChanged(Scale(index));
    });
    connect(m_saveButton, &QPushButton::clicked, this, &MirrorView::saveImage);
    // update() only schedules a repaint, so several changes in quick succession can end in one.
    connect(&m_mirror, &app::Mirror::changed, m_canvas, qOverload<>(&QWidget::update));
}

MirrorView::Scale MirrorView::scale() const
{
    return m_canvas->scale();
}

void MirrorView::setScale(Scale scale)
{
    // Once connected, a changed index already updates the canvas and emits scaleChanged through
    // the box's signal. The direct call below is needed when that signal does not reach the
    // canvas, as in the constructor. Setting the current scale again emits nothing.
    m_scaleBox->setCurrentIndex(int(scale));
    m_canvas->setScale(scale);
}

QRect MirrorView::screenRect() const
{
    return m_canvas->screenRect();
}

QString MirrorView::toolTipAt(const QPoint& canvasPoint) const
{
    const QPoint pixel = m_canvas->pixelAt(canvasPoint);
    // pixelAt answers (-1, -1) off the picture, so testing x is enough; the margins around a
    // fitted picture have no tooltip.
    if (pixel.x() < 0)
        return {};
    if (const std::optional<int> slot = m_mirror.unknownSlotAt(pixel))
        return tr("图片 %1 不是本工具下载的：镜像不知道它的内容。").arg(*slot);
    return {};
}

// The screen pixel for pixel, as panelsim's snapshot has it.
void MirrorView::saveImage()
{
    const QString path = m_prompts.saveFile(this, tr("PNG 图片(*.png)"));
    if (path.isEmpty())
        return;
    // The PNG is encoded in memory first, so a failure to encode is reported before anything is
    // written to the chosen path.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QImageWriter writer(&bytes, "png");
    if (!writer.write(m_mirror.image())) {
        m_prompts.message(core::BoxKind::Warning, nullptr, tr("无法保存到 %1：%2").arg(path, writer.errorString()));
        return;
    }
    if (const core::FileError e = core::writeOutputFile(path, bytes.data()); !e.ok())
        m_prompts.message(core::BoxKind::Warning, nullptr, tr("无法保存到 %1：%2").arg(path, e.text));
}

void MirrorView::changeEvent(QEvent* event)
{
    // Qt sends this event when a translator is installed or removed; the texts set through tr() do
    // not change by themselves.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void MirrorView::retranslateUi()
{
    m_scaleLabel->setText(tr("缩放："));
    // Items are addressed by their Scale value and renamed in place, so the chosen scale stays
    // selected and no index change is signalled.
    m_scaleBox->setItemText(int(Scale::Actual), tr("1:1"));
    m_scaleBox->setItemText(int(Scale::Double), tr("2×"));
    m_scaleBox->setItemText(int(Scale::Fit), tr("适应窗格"));
    m_saveButton->setText(tr("保存为 PNG…"));
    m_saveButton->setToolTip(tr("把镜像的画面逐像素保存为 PNG 文件"));
}

}  // namespace ui
