// A static text that shows as a link and opens its target with the desktop's handler when
// clicked (a web address, or a "mailto:" address).
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

#include "platform/types.h"

class CHyperLink {
public:
    // Drives `label` from now on; FALSE for a null label or when attached already.
    BOOL Attach(QLabel* label);
    // The target; the label's text stays as it is.
    void SetURL(const QString& url);
    QString GetURL() const { return m_url; }
    QLabel* GetLabel() const { return m_label; }

private:
    void Show();

    QPointer<QLabel> m_label;
    QString m_text;
    QString m_url;
};
