#pragma once

// The LD-1 panel's Options page "LD-1 Display Setup": switching the panel on and off, its port,
// brightness, layout, time format and options, every control on its store key. The boxes and
// option buttons act only on the operator's click; the brightness list acts on every change,
// the settings load included. Added to the dialog's page builders.
void addLd1Page();
