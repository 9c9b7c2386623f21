#include "ui/main/LinkPresenter.h"

#include "comm/LinkController.h"
#include "protocol/LineRates.h"

#include <QCoreApplication>

namespace ui {

LinkPresenter::LinkPresenter(const comm::LinkController& link) : m_link(link), m_rate(link.baud()) {}

// The texts keep the context they were translated in.
QString LinkPresenter::closedStatusText()
{
    return QCoreApplication::translate("comm::LinkController", "当前状态：串口关闭！");
}

QString LinkPresenter::openStatusText(const QString& portName, int baud)
{
    return QCoreApplication::translate("comm::LinkController", "当前状态：%1打开,波特率：%2,无校验位，8数据位，2停止位").arg(portName).arg(baud);
}

QString LinkPresenter::statusText() const
{
    return m_link.isPortOpen() ? openStatusText(m_link.portName(), m_link.baud()) : closedStatusText();
}

QString LinkPresenter::portButtonCaption() const
{
    return m_link.isPortOpen() ? QCoreApplication::translate("comm::LinkController", "关闭串口")
                               : QCoreApplication::translate("comm::LinkController", "打开串口");
}

QStringList LinkPresenter::rateRows()
{
    return protocol::lineRateNames();
}

int LinkPresenter::rowOfRate(int baud)
{
    return protocol::lineRateIndex(baud);
}

int LinkPresenter::rateAtRow(int row)
{
    return row >= 0 && row < protocol::kLineRateCount ? protocol::kLineRates[row] : 0;
}

}  // namespace ui
