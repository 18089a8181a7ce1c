/*
 * Shows a label's text as an HTML link and rebuilds it from the stored plain text whenever the
 * target changes.
 */
#include "platform/framework/hyperlink.h"

BOOL CHyperLink::Attach(QLabel* label) {
    if (!label || m_label) return FALSE;
    m_label = label;
    m_text = label->text();
    // The label opens its link with the desktop's handler (QDesktopServices).
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setOpenExternalLinks(true);
    label->setCursor(Qt::PointingHandCursor);
    Show();
    return TRUE;
}

void CHyperLink::SetURL(const QString& url) {
    m_url = url;
    Show();
}

void CHyperLink::Show() {
    if (!m_label) return;
    const QString target = m_url.isEmpty() ? m_text : m_url;
    // One arg call fills both places at once; with chained calls the %2 of a "%2F" in the target
    // would be replaced too.
    m_label->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), m_text.toHtmlEscaped()));
    m_label->setToolTip(target);
}
