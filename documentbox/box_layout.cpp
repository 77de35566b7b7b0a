#include "documentbox/box_layout.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <climits>
#include <cmath>

namespace glossmill {

BoxLayout::BoxLayout(QTextDocument* document, const QWidget& viewport)
    : QPlainTextDocumentLayout(document)
    , m_viewport(viewport)
{
}

QRectF BoxLayout::blockBoundingRect(const QTextBlock& block) const
{
    if (block.isValid() && block.layout()->lineCount() == 0)
        layOut(block);
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

// The lines as the widget lays them out: as wide as the viewport less the
// document margin on both sides, each placed below the one before.
void BoxLayout::layOut(const QTextBlock& block) const
{
    const QTextDocument& doc = *document();
    const qreal margin = doc.documentMargin();
    const QTextOption option = doc.defaultTextOption();
    QTextLayout& layout = *block.layout();
    layout.setTextOption(option);
    qreal width = m_viewport.width() > 0 ? m_viewport.width() : qreal(INT_MAX);
    width -= 2 * margin;
    if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        width -= QFontMetrics(block.charFormat().font()).horizontalAdvance(QChar(0x21B5));

    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        if (line.leading() < 0)
            height += std::ceil(line.leading());
    }
    layout.endLayout();

    const int lineCount = doc.lineCount();
    QTextBlock(block).setLineCount(block.isVisible() ? layout.lineCount() : 0);
    if (doc.lineCount() != lineCount)
        reportSize();
}

// The widget fits its scroll bar to the document's size. A report from inside
// its own fitting would start that over, so the report waits for the event loop.
void BoxLayout::reportSize() const
{
    if (m_sizeReportDue)
        return;
    m_sizeReportDue = true;
    QMetaObject::invokeMethod(
        const_cast<BoxLayout*>(this),
        [this] {
            m_sizeReportDue = false;
            emit const_cast<BoxLayout*>(this)->documentSizeChanged(documentSize());
        },
        Qt::QueuedConnection);
}

} // namespace glossmill
