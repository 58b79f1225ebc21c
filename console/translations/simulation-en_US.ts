<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>Tolvo Console</translation>
    </message>
    <message>
        <source>LabTitle</source>
        <translation>Hardware-in-the-loop control</translation>
    </message>
    <message>
        <source>自动连接</source>
        <translation>Auto open</translation>
    </message>
    <message>
        <source>LabUdpTag</source>
        <translation>FCS UDP link</translation>
    </message>
    <message>
        <source>LabPortTag</source>
        <translation>FCS serial port</translation>
    </message>
    <message>
        <source>LabGimbalUdpTag</source>
        <translation>Gimbal UDP link</translation>
    </message>
    <message>
        <source>LabGimbalPortTag</source>
        <translation>Gimbal serial port</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>LabRemoteIp</source>
        <translation>Peer IP</translation>
    </message>
    <message>
        <source>LabRemotePort</source>
        <translation>Peer port</translation>
    </message>
    <message>
        <source>LabLocolPort</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>LabRate</source>
        <translation>Rate (frames/s)</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>LabBaudRate</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>LabXplaneTrackerState</source>
        <translation>Simulator tracker link</translation>
    </message>
    <message>
        <source>LabTrackerState</source>
        <translation>Tracker board link</translation>
    </message>
    <message>
        <source>LabXplaneTrackerUdpTag</source>
        <translation>Tracker UDP link</translation>
    </message>
    <message>
        <source>LabTrackerPortTag</source>
        <translation>Tracker serial port</translation>
    </message>
    <message>
        <source>XPlane</source>
        <translation>X-Plane</translation>
    </message>
    <message>
        <source>LabStateSetting</source>
        <translation>Fault settings</translation>
    </message>
    <message>
        <source>LabControlEngine</source>
        <translation>Engine</translation>
    </message>
    <message>
        <source>LabControlSurface</source>
        <translation>Rudder</translation>
    </message>
    <message>
        <source>LabControlGps</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>LabControlMotor</source>
        <translation>Motor</translation>
    </message>
    <message>
        <source>LabMotorNum</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>LabVersion</source>
        <translation>Version 1.6.0</translation>
    </message>
    <message>
        <source>LabCopyRight</source>
        <translation>© Tolvo. All rights reserved.</translation>
    </message>
    <message>
        <source>StatusUnConnect</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>StatusSearching</source>
        <translation>Searching…</translation>
    </message>
    <message>
        <source>TipReconnected</source>
        <translation>Reconnected by itself on %1 at %2</translation>
    </message>
    <message>
        <source>StatusStrong</source>
        <translation>Strong</translation>
    </message>
    <message>
        <source>StatusWeak</source>
        <translation>Weak</translation>
    </message>
    <message>
        <source>LAB_ENGINE_SHUTDOWN</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>LAB_ENGINE_NORMAL</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>LAB_RUDDRE_UNNORMAL</source>
        <translation>Fault</translation>
    </message>
    <message>
        <source>LAB_RUDDER_NORMAL</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>LAB_GPS_SHUTDOWN</source>
        <translation>Lost</translation>
    </message>
    <message>
        <source>LAB_GPS_NORMAL</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>LAB_MOTOR_SHUTDOWN</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>LAB_MOTOR_NORMAL</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>LabConfirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>MsgQuesExit</source>
        <translation>Do you really want to exit Tolvo Console</translation>
    </message>
    <message>
        <source>BtnExit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>BtnCancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>未检测到可用设备，请确保设备已上电，且已连接至电脑，然后尝试重新连接</source>
        <translation>No device was found. Make sure the devices are powered and connected to the computer, then try to connect again.</translation>
    </message>
    <message>
        <source>MsgNoexeOpenFailTitle</source>
        <translation>Cannot start the simulator</translation>
    </message>
    <message>
        <source>MsgNoexeOpenFailedContent</source>
        <translation>X-Plane could not be started. Select the X-Plane executable now?</translation>
    </message>
    <message>
        <source>MsgSelectXplanePath</source>
        <translation>Select the X-Plane executable</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>BtnOk</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>VkCircleProgressForm</name>
    <message>
        <source>Form</source>
        <translation>Auto open</translation>
    </message>
    <message>
        <source>BtnAutoOpen</source>
        <translation>Auto
open</translation>
    </message>
</context>
<context>
    <name>VkSimulationSimplyForm</name>
    <message>
        <source>Form</source>
        <translation>Tolvo Console</translation>
    </message>
    <message>
        <source>LabTolvoConsole</source>
        <translation>Tolvo Console</translation>
    </message>
    <message>
        <source>BtnSoftware</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>BtnDynamics</source>
        <translation>Sim</translation>
    </message>
    <message>
        <source>BtnSimulation</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>BtnFault</source>
        <translation>Fault</translation>
    </message>
    <message>
        <source>LabStateSetting</source>
        <translation>Fault settings</translation>
    </message>
    <message>
        <source>LabEngine</source>
        <translation>Engine</translation>
    </message>
    <message>
        <source>LabRudder</source>
        <translation>Rudder</translation>
    </message>
    <message>
        <source>LabGps</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>LabMotor</source>
        <translation>Motor</translation>
    </message>
    <message>
        <source>LabMotorID</source>
        <translation>Motor no.</translation>
    </message>
    <message>
        <source>LAB_ENGINE_SHUTDOWN</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>LAB_ENGINE_NORMAL</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>LAB_RUDDRE_UNNORMAL</source>
        <translation>Fault</translation>
    </message>
    <message>
        <source>LAB_RUDDER_NORMAL</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>LAB_GPS_SHUTDOWN</source>
        <translation>Lost</translation>
    </message>
    <message>
        <source>LAB_GPS_NORMAL</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>LAB_MOTOR_SHUTDOWN</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>LAB_MOTOR_NORMAL</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>LabEquipmentDisconnect</source>
        <translation>Not all devices were found.</translation>
    </message>
    <message>
        <source>LabRestartEquipmentAndReopen</source>
        <translation>Restart the devices, then click Auto open to try again.</translation>
    </message>
    <message>
        <source>LabCommunicationDiscnnect</source>
        <translation>No traffic with the simulator.</translation>
    </message>
    <message>
        <source>LabOpenDynamicSoftButton</source>
        <translation>Click Start Sim to open the simulator.</translation>
    </message>
    <message>
        <source>LabClickF8InDynamicSoft</source>
        <translation>Press F8 in the simulator to take the gimbal view.</translation>
    </message>
    <message>
        <source>LabClickReopenButton</source>
        <translation>No flight data: click Auto open to connect again.</translation>
    </message>
    <message>
        <source>LabCommunicationUnsmooth</source>
        <translation>Traffic with the simulator is weak.</translation>
    </message>
    <message>
        <source>LabReduceSimulationEffects</source>
        <translation>Lower the simulator's rendering settings.</translation>
    </message>
    <message>
        <source>LabEquipmentLost</source>
        <translation>A device was disconnected.</translation>
    </message>
    <message>
        <source>LabReconnectEquipment</source>
        <translation>Plug it back in: the console reconnects by itself, or click Auto open.</translation>
    </message>
</context>
<context>
    <name>VkSimulationSimplyWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>Tolvo Console</translation>
    </message>
    <message>
        <source>LabConfirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>MsgQuesExit</source>
        <translation>Do you really want to exit Tolvo Console</translation>
    </message>
    <message>
        <source>BtnExit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>BtnCancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>VkStateCircleForm</name>
    <message>
        <source>Form</source>
        <translation>Link states</translation>
    </message>
</context>
</TS>
