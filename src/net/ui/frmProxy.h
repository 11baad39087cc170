#pragma once
// TfrmProxy: "Proxy Options", the SOCKS proxy of the downloads. The password goes to
// the desktop's secret store and into the running settings, never into the settings file.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class TConfig;
class TSecretStore;

class TfrmProxy : public QDialog {
    Q_OBJECT
public:
    TfrmProxy(TConfig& config, TSecretStore& secrets, QWidget* parent = nullptr);

    QCheckBox* ckUseProxy;
    QGroupBox* groupOptions;
    QComboBox* combVersion;
    QLineEdit *editAddress, *editPort, *editUserName, *editPassword;

    // Keeps the dialog open when the port is not a number.
    void accept() override;

private:
    TConfig& config_;
    TSecretStore& secrets_;
};
