// The document box's paragraph layout: the text widget's own plain-text layout,
// without its bookkeeping of the widest paragraph.
#pragma once

#include <QPlainTextDocumentLayout>

class QWidget;

namespace glossmill {

// It lays out the paragraphs that blockBoundingRect() finds not yet laid out
// itself. Whenever the widest paragraph gets narrower, the widget's bookkeeping
// walks every paragraph of the text and gives each one a QTextLayout: a cut-up
// at the start of a long text causes it at nearly every click, and for
// 10,000,000 characters it costs milliseconds and tens of megabytes. The box
// wraps at its width and never scrolls sideways, so the widest paragraph is of
// no use to it.
class BoxLayout final : public QPlainTextDocumentLayout {
    Q_OBJECT
public:
    // Lines are as wide as viewport, as the widget makes them.
    BoxLayout(QTextDocument* document, const QWidget& viewport);

    QRectF blockBoundingRect(const QTextBlock& block) const override;

private:
    void layOut(const QTextBlock& block) const;
    void reportSize() const;

    const QWidget& m_viewport;
    mutable bool m_sizeReportDue = false;
};

} // namespace glossmill
