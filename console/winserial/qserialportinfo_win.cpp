/*
 * Lists the machine's serial ports by merging two Windows sources. SetupAPI's ports device class
 * comes first because it supplies the description, maker and USB ids; the SERIALCOMM registry map
 * then adds names the first pass did not find. The helpers turn a failed lookup into an empty
 * string or false, so a port that has a name is still listed when its other details are missing.
 */
#include "qserialportinfo.h"

#include <QVector>

#include <windows.h>

#include <setupapi.h>

namespace {

// GUID_DEVCLASS_PORTS: serial and parallel ports.
const GUID kPortsClass = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

// Asks for the size first, then reads. The zero-filled buffer has one spare character, so the text
// ends properly even if the stored value has no terminator: 8 bytes of unterminated COM3 get 5
// characters.
QString registryString(HKEY key, const wchar_t* value)
{
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, value, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return QString();
    QVector<wchar_t> buffer(static_cast<int>(size / sizeof(wchar_t)) + 1, 0);
    if (RegQueryValueExW(key, value, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
        ERROR_SUCCESS)
        return QString();
    return QString::fromWCharArray(buffer.constData());
}

QString deviceProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property)
{
    wchar_t buffer[512] = {};
    // The size passed is one character short of the array, so at most 1022 bytes are filled and
    // the last character stays zero.
    if (!SetupDiGetDeviceRegistryPropertyW(set, device, property, nullptr, reinterpret_cast<BYTE*>(buffer),
                                           sizeof buffer - sizeof(wchar_t), nullptr))
        return QString();
    return QString::fromWCharArray(buffer);
}

bool hexAfter(const QString& id, const QString& tag, quint16* out)
{
    const int at = id.indexOf(tag, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    bool ok = false;
    // USB\VID_0403&PID_6001 with the tag VID_ gives 0x0403. An id cut short at the end of the
    // string, such as VID_40, would still parse as a number, so the length is checked as well.
    const uint value = id.mid(at + tag.size(), 4).toUInt(&ok, 16);
    if (!ok || id.mid(at + tag.size(), 4).size() != 4)
        return false;
    *out = static_cast<quint16>(value);
    return true;
}

}  // namespace

// True needs both ids. vendorId may already be written when the product id is missing, so callers
// must go by the result.
bool QSerialPortInfo::parseIds(const QString& instanceId, quint16* vendorId, quint16* productId)
{
    return hexAfter(instanceId, QStringLiteral("VID_"), vendorId) &&
           hexAfter(instanceId, QStringLiteral("PID_"), productId);
}

QList<QSerialPortInfo> QSerialPortInfo::availablePorts()
{
    QList<QSerialPortInfo> ports;
    const HDEVINFO set = SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
    if (set != INVALID_HANDLE_VALUE) {
        SP_DEVINFO_DATA device{};
        // SetupAPI rejects the structure unless its size is set before the first call.
        device.cbSize = sizeof device;
        for (DWORD index = 0; SetupDiEnumDeviceInfo(set, index, &device); ++index) {
            const HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
            if (key == INVALID_HANDLE_VALUE)
                continue;
            QSerialPortInfo info;
            info.name = registryString(key, L"PortName");
            RegCloseKey(key);
            if (info.name.isEmpty() || info.name.startsWith(QLatin1String("LPT"), Qt::CaseInsensitive))
                continue;
            info.text = deviceProperty(set, &device, SPDRP_DEVICEDESC);
            info.maker = deviceProperty(set, &device, SPDRP_MFG);
            wchar_t instance[512] = {};
            if (SetupDiGetDeviceInstanceIdW(set, &device, instance, 511, nullptr) &&
                parseIds(QString::fromWCharArray(instance), &info.vendor, &info.product)) {
                info.hasVendor = true;
                info.hasProduct = true;
            }
            ports.append(info);
        }
        SetupDiDestroyDeviceInfoList(set);
    }

    HKEY map = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &map) ==
        ERROR_SUCCESS) {
        for (DWORD index = 0;; ++index) {
            wchar_t value[256];
            // The call overwrites both sizes, so they are set anew on each turn.
            DWORD valueSize = 256;
            wchar_t data[256] = {};
            DWORD dataSize = sizeof data - sizeof(wchar_t);
            DWORD type = 0;
            if (RegEnumValueW(map, index, value, &valueSize, nullptr, &type, reinterpret_cast<BYTE*>(data),
                              &dataSize) != ERROR_SUCCESS)
                break;
            if (type != REG_SZ)
                continue;
            const QString portName = QString::fromWCharArray(data);
            // An empty name counts as known and is skipped. The comparison ignores case, so com3
            // does not repeat COM3.
            bool known = portName.isEmpty();
            for (const QSerialPortInfo& p : ports)
                known = known || p.name.compare(portName, Qt::CaseInsensitive) == 0;
            if (!known) {
                QSerialPortInfo info;
                info.name = portName;
                ports.append(info);
            }
        }
        RegCloseKey(map);
    }
    return ports;
}
