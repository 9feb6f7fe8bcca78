#pragma once

// The 提醒设置 and 提醒记录 dialogs, which the user bar and the tray menu open.
void registerAlertFeatures();
