#include "app/AlarmApp.h"

int main(int argc, char* argv[])
{
    CAlarmApp app(argc, argv);
    app.InitInstance();
    return 0;
}
