#pragma once

#include "core/SettingsStore.h"

#include <QStringList>

#include <functional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QWidget;

// The controls of the Options pages, bound both ways to their keys in the settings store: the
// operator's change goes into the store, and every change of the store (the loader's at start,
// another window's) shows in the control without counting as the operator's. What a setting does when it changes is a store action
// (SettingsStore::onChanged), so it runs for the loader too. Each control shows the store's
// value from the moment it is bound. UI thread only.

// A spin box that holds minimum, minimum + step, ... maximum only; a typed value between two
// steps goes to the nearer one when the field is left.
QSpinBox *steppedSpin(int minimum, int maximum, int step, QWidget *parent);

void bindCheck(QCheckBox *box, SettingKey key);
// What option buttons show for a stored text that is none of theirs: the option checked before
// (a key whose other texts keep the last choice), or no option at all (a key whose other values
// are real settings that no option names).
enum class UnnamedOption { KeepsOption, ChecksNone };
// Option buttons: button i is checked when the key's stored text is storedTexts[i].
void bindOptions(const std::vector<QRadioButton *> &buttons, SettingKey key,
                 const QStringList &storedTexts, UnnamedOption other = UnnamedOption::KeepsOption);
// A value the spin box cannot show (a hand-edited file) stays in the store as it is.
void bindSpin(QSpinBox *spin, SettingKey key);
// The operator's typing goes into the store as it is typed.
void bindText(QLineEdit *edit, SettingKey key);
// A list whose item index is the key's number.
void bindIndex(QComboBox *list, SettingKey key);
// A panel whose background shows a colour key; a Select button beside it changes the key.
void bindColourPanel(QWidget *panel, SettingKey key);
// Shows the key's stored text in the field without taking typing back: a Set button does that.
void showStoredText(QLineEdit *edit, SettingKey key);

// Runs action when the operator releases the mouse over the button, after the button took the
// click. A change by keyboard, by the loader or by code never runs it: warnings that a change
// needs a restart belong to the operator's own click.
void onMouseRelease(QAbstractButton *button, std::function<void()> action);
