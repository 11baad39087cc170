/*
 * Edits the SOCKS proxy used by downloads, kept in the config's "Proxy" section, and mirrors the
 * password into the secret store. The constructor loads every field from the config and disables
 * the options while the proxy is off. accept checks the port first and only then writes all the
 * fields, so an invalid port leaves the settings untouched.
 */
#include "net/ui/frmProxy.h"

#include "app/Config.h"
#include "app/ui/SecretStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TfrmProxy::TfrmProxy(TConfig& config, TSecretStore& secrets, QWidget* parent)
    : QDialog(parent), config_(config), secrets_(secrets)
{
    setWindowTitle("Proxy Options");
    ckUseProxy = new QCheckBox("Use a proxy server");
    groupOptions = new QGroupBox("Proxy options ");
    combVersion = new QComboBox;
    combVersion->addItems({"Socket 4", "Socket 4A", "Socket 5"});
    editAddress = new QLineEdit;
    editPort = new QLineEdit;
    editUserName = new QLineEdit;
    editPassword = new QLineEdit;
    editPassword->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout(groupOptions);
    form->addRow("Proxy Version", combVersion);
    form->addRow("Address", editAddress);
    form->addRow("Port", editPort);
    form->addRow("User Name", editUserName);
    form->addRow("Password", editPassword);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmProxy::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmProxy::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ckUseProxy);
    layout->addWidget(groupOptions);
    layout->addWidget(buttons);

    int version = config.GetInteger("Proxy", "SockVersion");
    // Stored versions 1 to 3 map to rows 0 to 2, e.g. 3 shows "Socket 5". Any other value shows
    // row 0, and accept writes the row plus one back.
    combVersion->setCurrentIndex(version == 2 ? 1 : version == 3 ? 2 : 0);
    editAddress->setText(QString::fromStdString(config.GetString("Proxy", "Address")));
    editPort->setText(QString::number(config.GetInteger("Proxy", "Port")));
    editUserName->setText(QString::fromStdString(config.GetString("Proxy", "UserName")));
    editPassword->setText(QString::fromStdString(config.GetString("Proxy", "Password")));
    ckUseProxy->setChecked(config.GetBool("Proxy", "IsUsed"));
    // Set once here, because the toggled connection below only follows later changes.
    groupOptions->setEnabled(ckUseProxy->isChecked());
    connect(ckUseProxy, &QCheckBox::toggled, groupOptions, &QWidget::setEnabled);
}

void TfrmProxy::accept()
{
    bool isNumber = false;
    // Surrounding spaces are ignored, so " 1080 " gives 1080; empty or non-numeric text fails and
    // keeps the dialog open.
    int port = editPort->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        QMessageBox::critical(this, windowTitle(), QString("'%1' is not a valid integer value").arg(editPort->text()));
        return;
    }
    config_.SetBool("Proxy", "IsUsed", ckUseProxy->isChecked());
    config_.SetInteger("Proxy", "SockVersion", combVersion->currentIndex() + 1);
    config_.SetString("Proxy", "Address", editAddress->text().toStdString());
    config_.SetInteger("Proxy", "Port", port);
    config_.SetString("Proxy", "UserName", editUserName->text().toStdString());
    QString password = editPassword->text();
    config_.SetString("Proxy", "Password", password.toStdString());
    // Stored now, so a later crash does not lose it; without a store it lives for the session.
    if (password.isEmpty())
        secrets_.Remove(kProxyPasswordKey);
    else
        secrets_.Write(kProxyPasswordKey, password);
    // Closes only after every setting has been written.
    QDialog::accept();
}
