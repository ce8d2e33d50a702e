#pragma once

#include <design/icons/Lucide.h>
#include <design/kit/Pressable.h>

#include <optional>

class Spinner;

// A text button of the panels, optionally with an icon before the text; the primary one is
// filled with the accent. `busy` shows a spinner in place of the icon.
class PanelButton : public Pressable {
    Q_OBJECT
public:
    struct Fields {
        QString title;
        std::optional<Lucide> icon;
        double iconSize = 13;
        double iconStroke = 1.75;
        bool primary = false;
        bool small = false;
        bool fill = false;
        bool busy = false;
        std::function<void()> action;
    };

    explicit PanelButton(Fields fields, QWidget* parent = nullptr);
    PanelButton(const QString& title, std::function<void()> action, QWidget* parent = nullptr);

    const Fields& fields() const { return m_fields; }
    // Setters return the button, so a caller can chain them after construction.
    PanelButton& setTitle(const QString& title);
    PanelButton& setIcon(std::optional<Lucide> icon, double size = 13, double stroke = 1.75);
    PanelButton& setPrimary(bool primary);
    PanelButton& setSmall(bool small);
    PanelButton& setFill(bool fill);
    PanelButton& setBusy(bool busy);

    double buttonHeight() const { return m_fields.small ? 28 : 34; }
    double horizontalPadding() const { return m_fields.small ? 10 : 14; }
    double cornerRadius() const { return m_fields.small ? 6 : 7; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double contentWidth() const;
    double leadingWidth() const; // icon or spinner, 0 when none
    void applyFields();
    void placeSpinner();

    Fields m_fields;
    Spinner* m_spinner;
};
