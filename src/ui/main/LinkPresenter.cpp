/*
 * Turns the link's current state into the texts of the status line and the port button, and maps
 * line rates to list rows and back. The texts are worked out afresh at each call, so the caller
 * has to ask again after the state changes. The rate is the exception: it is held here.
 */
#include "ui/main/LinkPresenter.h"

#include "comm/LinkController.h"
#include "protocol/LineRates.h"

#include <QCoreApplication>

namespace ui {

// The rate is copied once; afterwards it changes through setRate, not by itself when the link's
// rate does.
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
    if (m_link.isPortOpen())
        return openStatusText(m_link.portName(), m_link.baud());
    // Waiting is tested before loss, so a lost port that is still awaited shows the waiting text.
    if (m_link.isAwaitingReturn())
        return QCoreApplication::translate("comm::LinkController", "当前状态：%1 已断开，等待它重新接入…").arg(m_link.portName());
    if (m_link.isPortLost())
        return QCoreApplication::translate("comm::LinkController", "当前状态：%1 已断开！").arg(m_link.portName());
    return closedStatusText();
}

QString LinkPresenter::portButtonCaption() const
{
    if (m_link.isPortOpen())
        return QCoreApplication::translate("comm::LinkController", "关闭串口");
    // While a lost port is awaited, the button stops the waiting.
    if (m_link.isAwaitingReturn())
        return QCoreApplication::translate("comm::LinkController", "停止等待");
    return QCoreApplication::translate("comm::LinkController", "打开串口");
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
    // The row is checked before it indexes the table, so -1, a list's usual row for no selection,
    // yields 0.
    return row >= 0 && row < protocol::kLineRateCount ? protocol::kLineRates[row] : 0;
}

}  // namespace ui
