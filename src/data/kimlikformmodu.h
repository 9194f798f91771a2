#pragma once

// How the check-in window opens: 1 a new guest, 2 the selected guest; -1 once it has closed.
extern int KimlikFormModu;
