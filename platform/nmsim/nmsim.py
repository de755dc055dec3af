#!/usr/bin/python3
"""Simulated NetworkManager for tests and the simulated instrument.

Starts a private dbus-daemon with a system-bus configuration and python-dbusmock's
NetworkManager template on it, then adds with dbusmock's own AddMethod what the template
lacks (wired add-and-activate, activation that replaces the device's previous connection,
updates that replace a profile's settings, device removal, a live IPv4 configuration, setting
any property with its change signal). With --scene instrument it also adds the
instrument's wired port and Wi-Fi adapter with a few access points.

Prints one line "DBUS_SYSTEM_BUS_ADDRESS=<address>" on standard output when ready (and writes
the address to --address-file if given). Stops, with the bus and the mock, on SIGTERM/SIGINT,
and also when standard input closes unless --stay is given.

Must run with Debian's python (/usr/bin/python3): python3-dbusmock and python3-dbus.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import dbus

NM_BUS = 'org.freedesktop.NetworkManager'
MAIN_OBJ = '/org/freedesktop'
MANAGER_OBJ = '/org/freedesktop/NetworkManager'
MANAGER_IFACE = 'org.freedesktop.NetworkManager'
MOCK_IFACE = 'org.freedesktop.DBus.Mock'
SETTINGS_OBJ = '/org/freedesktop/NetworkManager/Settings'
SETTINGS_IFACE = 'org.freedesktop.NetworkManager.Settings'

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="signal"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
  </policy>
</busconfig>
"""

# Settings.AddConnection as NetworkManager does it: the profile is stored, never activated by
# the call itself, and a later Update replaces its settings as a whole (the stock template
# merges them, so a setting left out of an update would survive it).
REPLACING_UPDATE = """
def replacing_update(conn, settings):
    conn.settings = dbus.Dictionary({}, signature='sa{sv}')
    for name in settings:
        conn.settings[name] = dbus.Dictionary(dict(settings[name]), signature='sv')
    conn.EmitSignal('org.freedesktop.NetworkManager.Settings.Connection', 'Updated', '', [])
"""

# ActivateConnection as NetworkManager does it: unknown connections and devices are errors, and
# a device carries one active connection at a time (the previous one is taken down first).
ACTIVATE_CONNECTION = """
conn = str(args[0]); dev = str(args[1]); specific = str(args[2])
if conn not in objects or not hasattr(objects[conn], 'settings'):
    raise dbus.exceptions.DBusException('unknown connection ' + conn,
                                        name='org.freedesktop.NetworkManager.UnknownConnection')
if dev == '/' or dev not in objects or 'org.freedesktop.NetworkManager.Device' not in objects[dev].props:
    raise dbus.exceptions.DBusException('unknown device ' + dev,
                                        name='org.freedesktop.NetworkManager.UnknownDevice')
old = str(objects[dev].props['org.freedesktop.NetworkManager.Device']['ActiveConnection'])
if old != '/':
    self.RemoveActiveConnection(dev, old)
settings = objects[conn].settings
security = settings.get('802-11-wireless-security', {})
if settings['connection'].get('type') == '802-11-wireless' and str(security.get('key-mgmt', '')) == 'wpa-psk':
    ssid = bytes(bytearray(settings.get('802-11-wireless', {}).get('ssid', b''))).decode('utf-8', 'replace')
    psk = str(security.get('psk', ''))
    keys = getattr(self, 'wifi_keys', {})
    right = bool(psk) and (ssid not in keys or keys[ssid] == psk)
else:
    right = True
if right:
    ret = self.activate_connection(self, conn, dev, specific)
else:
    # No key, or a wrong one: the device prepares, asks for the key (NeedAuth) and, as no
    # secret agent answers, fails for want of secrets; nothing is connected. As NetworkManager
    # does, the call returns first and the states follow; the failure is reported while the
    # connection is still the device's active one, which goes on the way to Disconnected. An
    # activation started meanwhile on the device takes over and nothing fails.
    from gi.repository import GLib
    present = self.props['org.freedesktop.NetworkManager']['ActiveConnections']
    count = 0
    while dbus.ObjectPath('/org/freedesktop/NetworkManager/ActiveConnection/%d' % count) in present:
        count += 1
    ret = dbus.ObjectPath('/org/freedesktop/NetworkManager/ActiveConnection/%d' % count)
    self.AddObject(ret, 'org.freedesktop.NetworkManager.Connection.Active', {
        'Devices': dbus.Array([dbus.ObjectPath(dev)], signature='o'),
        'Default6': False, 'Default': False, 'Type': settings['connection']['type'], 'Vpn': False,
        'Connection': dbus.ObjectPath(conn), 'Master': dbus.ObjectPath('/'),
        'SpecificObject': dbus.ObjectPath(specific), 'Uuid': settings['connection']['uuid'],
        'State': dbus.UInt32(1), 'Id': settings['connection']['id'],
    }, [])
    self.object_manager_emit_added(ret)
    self.SetProperty('/org/freedesktop/NetworkManager', 'org.freedesktop.NetworkManager', 'ActiveConnections',
                     dbus.Array(list(present) + [ret], signature='o'))

    def step(device, state, reason, dbus=dbus):
        iface = 'org.freedesktop.NetworkManager.Device'
        old = device.props[iface]['State']
        device.Set(iface, 'State', dbus.UInt32(state))
        device.Set(iface, 'StateReason', (dbus.UInt32(state), dbus.UInt32(reason)))
        device.EmitSignal(iface, 'StateChanged', 'uuu', [dbus.UInt32(state), old, dbus.UInt32(reason)])

    def take_down(manager, device, active, dbus=dbus):
        # The failed connection goes without a state of its own (the device stays where it is).
        device.Set('org.freedesktop.NetworkManager.Device', 'ActiveConnection', dbus.ObjectPath('/'))
        present = [p for p in manager.props['org.freedesktop.NetworkManager']['ActiveConnections'] if str(p) != active]
        manager.SetProperty('/org/freedesktop/NetworkManager', 'org.freedesktop.NetworkManager', 'ActiveConnections',
                            dbus.Array(present, signature='o'))
        manager.object_manager_emit_removed(active)
        manager.RemoveObject(active)

    def fail_for_key(manager=self, objs=objects, dev=dev, active=ret, step=step, take_down=take_down):
        device = objs.get(dev)
        if device is None or str(device.props['org.freedesktop.NetworkManager.Device']['ActiveConnection']) != str(active):
            return False
        step(device, 60, 0)
        if getattr(manager, 'failure_after_teardown', False):
            # What a client that handles the changes late finds: the connection is gone already.
            take_down(manager, device, str(active))
            step(device, 120, 7)
            manager.SetDeviceDisconnected(dev)
            return False
        step(device, 120, 7)
        manager.RemoveActiveConnection(dev, str(active))
        return False

    device = objects[dev]
    device.Set('org.freedesktop.NetworkManager.Device', 'ActiveConnection', ret)
    step(device, 40, 0)
    GLib.timeout_add(50, fail_for_key)
"""

# AddAndActivateConnection for every device type: stores the given settings (completed from the
# access point for Wi-Fi, as NetworkManager does) and activates them on the device.
ADD_AND_ACTIVATE_CONNECTION = REPLACING_UPDATE + """
conn = args[0]; dev = str(args[1]); specific = str(args[2])
if dev == '/' or dev not in objects or 'org.freedesktop.NetworkManager.Device' not in objects[dev].props:
    raise dbus.exceptions.DBusException('unknown device ' + dev,
                                        name='org.freedesktop.NetworkManager.UnknownDevice')
settings = dbus.Dictionary({}, signature='sa{sv}')
for name in conn:
    settings[name] = dbus.Dictionary(dict(conn[name]), signature='sv')
if 'connection' not in settings:
    settings['connection'] = dbus.Dictionary({}, signature='sv')
con = settings['connection']
if con.get('type') == '802-11-wireless':
    if '802-11-wireless' not in settings:
        settings['802-11-wireless'] = dbus.Dictionary({}, signature='sv')
    wifi = settings['802-11-wireless']
    if specific != '/' and specific in objects and 'org.freedesktop.NetworkManager.AccessPoint' in objects[specific].props:
        ap = objects[specific].props['org.freedesktop.NetworkManager.AccessPoint']
        if 'ssid' not in wifi:
            wifi['ssid'] = dbus.ByteArray(bytes(bytearray(ap['Ssid'])))
        if 'mode' not in wifi:
            wifi['mode'] = 'infrastructure'
        if int(ap['Flags']) & 1 and '802-11-wireless-security' not in settings:
            flags = int(ap['WpaFlags']) | int(ap['RsnFlags'])
            mgmt = 'wpa-psk' if flags & 0x100 else ('wpa-eap' if flags & 0x200 else 'none')
            settings['802-11-wireless-security'] = dbus.Dictionary({'key-mgmt': mgmt}, signature='sv')
            wifi['security'] = '802-11-wireless-security'
    if 'ssid' not in wifi:
        raise dbus.exceptions.DBusException('no network to connect to',
                                            name='org.freedesktop.NetworkManager.InvalidArguments')
autoconnect = con.pop('autoconnect', None)
path = objects['/org/freedesktop/NetworkManager/Settings'].SettingsAddConnection(settings)
if autoconnect is not None:
    objects[path].settings['connection']['autoconnect'] = autoconnect
objects[path].ConnectionUpdate = replacing_update
active = self.ActivateConnection(path, dev, specific)
ret = (dbus.ObjectPath(path), dbus.ObjectPath(active))
"""

# RemoveDevice(device path): the adapter is unplugged.
REMOVE_DEVICE = """
path = str(args[0])
nm = objects['/org/freedesktop/NetworkManager']
devices = nm.props['org.freedesktop.NetworkManager']['Devices']
if path in devices:
    remaining = dbus.Array([], signature='o')
    for d in devices:
        if str(d) != path:
            remaining.append(d)
    devices = remaining
    nm.Set('org.freedesktop.NetworkManager', 'Devices', devices)
    nm.EmitSignal('org.freedesktop.NetworkManager', 'DeviceRemoved', 'o', [dbus.ObjectPath(path)])
    self.object_manager_emit_removed(path)
    self.RemoveObject(path)
"""

# SetDeviceIp4(device path, address, prefix, gateway): the live IPv4 configuration of a device,
# as DHCP or a static profile would leave it; an empty address takes the configuration away.
SET_DEVICE_IP4 = """
import socket, struct
dev = objects[str(args[0])]
address = str(args[1]); prefix = int(args[2]); gateway = str(args[3])
iface = 'org.freedesktop.NetworkManager.Device'
if not hasattr(self, 'ip4_count'):
    self.ip4_count = 0
config = '/'
if address:
    self.ip4_count += 1
    config = '/org/freedesktop/NetworkManager/IP4Config/%d' % self.ip4_count
    raw_address = dbus.UInt32(struct.unpack('=I', socket.inet_aton(address))[0])
    raw_gateway = dbus.UInt32(struct.unpack('=I', socket.inet_aton(gateway))[0] if gateway else 0)
    self.AddObject(config, 'org.freedesktop.NetworkManager.IP4Config', {
        'Addresses': dbus.Array([dbus.Array([raw_address, dbus.UInt32(prefix), raw_gateway], signature='u')],
                                signature='au'),
        'AddressData': dbus.Array([dbus.Dictionary({'address': address, 'prefix': dbus.UInt32(prefix)},
                                                   signature='sv')], signature='a{sv}'),
        'Gateway': gateway,
        'Routes': dbus.Array([], signature='au'),
        'RouteData': dbus.Array([], signature='a{sv}'),
        'Nameservers': dbus.Array([], signature='u'),
        'NameserverData': dbus.Array([], signature='a{sv}'),
        'Domains': dbus.Array([], signature='s'),
        'Searches': dbus.Array([], signature='s'),
        'DnsOptions': dbus.Array([], signature='s'),
        'DnsPriority': dbus.Int32(0),
        'WinsServers': dbus.Array([], signature='u'),
        'WinsServerData': dbus.Array([], signature='s'),
    }, [])
    self.object_manager_emit_added(config)
dev.props[iface]['Ip4Config'] = dbus.ObjectPath(config)
changed = dbus.Dictionary({'Ip4Config': dbus.ObjectPath(config)}, signature='sv')
dev.EmitSignal('org.freedesktop.DBus.Properties', 'PropertiesChanged', 'sa{sv}as',
               [iface, changed, dbus.Array([], signature='s')])
"""

# SetObjectProperty(object path, interface, name, value): sets (or adds) one property and
# announces it with org.freedesktop.DBus.Properties.PropertiesChanged, which the client library
# follows (carrier, active access point, ...).
SET_OBJECT_PROPERTY = """
obj = objects[str(args[0])]
iface = str(args[1]); name = str(args[2]); value = args[3]
obj.props.setdefault(iface, {})[name] = value
obj.EmitSignal('org.freedesktop.DBus.Properties', 'PropertiesChanged', 'sa{sv}as',
               [iface, dbus.Dictionary({name: value}, signature='sv'), dbus.Array([], signature='s')])
"""

# SetWifiKey(ssid, key): the pre-shared key a WPA-PSK network takes; an activation with another
# key fails as above. A protected network without a key set here takes any key that is not empty;
# an empty key takes the network's key away again.
SET_WIFI_KEY = """
manager = objects['/org/freedesktop/NetworkManager']
if not hasattr(manager, 'wifi_keys'):
    manager.wifi_keys = {}
if str(args[1]):
    manager.wifi_keys[str(args[0])] = str(args[1])
else:
    manager.wifi_keys.pop(str(args[0]), None)
"""

# SetFailureAfterTeardown(on): a refused key's failure is reported after its connection was taken
# down, not while it is still the device's active one. NetworkManager reports the failure first,
# but a client that handles the state changes late (a busy instrument) finds the connection gone.
SET_FAILURE_AFTER_TEARDOWN = """
objects['/org/freedesktop/NetworkManager'].failure_after_teardown = bool(args[0])
"""

# AddAccessPointBytes(device, name, ssid, hw_address, mode, frequency, rate, strength, security):
# the template's AddAccessPoint with the SSID as bytes, as they come from the air: any 0-32 bytes,
# UTF-8 or not (the template's takes a text and sends its UTF-8).
ADD_ACCESS_POINT_BYTES = """
wireless = 'org.freedesktop.NetworkManager.Device.Wireless'
dev_obj = objects[str(args[0])]
ap_path = '/org/freedesktop/NetworkManager/AccessPoint/' + str(args[1])
security = dbus.UInt32(args[8])
self.AddObject(ap_path, 'org.freedesktop.NetworkManager.AccessPoint',
               {'Ssid': dbus.ByteArray(bytes(bytearray(args[2]))),
                'HwAddress': dbus.String(args[3]),
                'Flags': dbus.UInt32(0 if int(security) == 0 else 1),
                'LastSeen': dbus.Int32(1),
                'Frequency': dbus.UInt32(args[5]),
                'MaxBitrate': dbus.UInt32(args[6]),
                'Mode': dbus.UInt32(args[4]),
                'RsnFlags': security,
                'WpaFlags': security,
                'Strength': dbus.Byte(args[7])},
               [])
self.object_manager_emit_added(ap_path)
dev_obj.access_points.append(ap_path)
aps = dev_obj.Get(wireless, 'AccessPoints')
aps.append(ap_path)
dev_obj.Set(wireless, 'AccessPoints', aps)
dev_obj.EmitSignal(wireless, 'AccessPointAdded', 'o', [ap_path])
ret = ap_path
"""

ADD_CONNECTION = REPLACING_UPDATE + """
settings = args[0]
autoconnect = settings['connection'].pop('autoconnect', None) if 'connection' in settings else None
ret = self.SettingsAddConnection(settings)
if autoconnect is not None:
    objects[str(ret)].settings['connection']['autoconnect'] = autoconnect
objects[str(ret)].ConnectionUpdate = replacing_update
"""


def extend_template(bus):
    """Adds what the stock template lacks, with dbusmock's AddMethod."""
    manager = dbus.Interface(bus.get_object(NM_BUS, MANAGER_OBJ), MOCK_IFACE)
    manager.AddMethod(MANAGER_IFACE, 'ActivateConnection', 'ooo', 'o', ACTIVATE_CONNECTION)
    manager.AddMethod(MANAGER_IFACE, 'AddAndActivateConnection', 'a{sa{sv}}oo', 'oo',
                      ADD_AND_ACTIVATE_CONNECTION)
    main = dbus.Interface(bus.get_object(NM_BUS, MAIN_OBJ), MOCK_IFACE)
    main.AddMethod(MOCK_IFACE, 'RemoveDevice', 's', '', REMOVE_DEVICE)
    main.AddMethod(MOCK_IFACE, 'SetDeviceIp4', 'ssus', '', SET_DEVICE_IP4)
    main.AddMethod(MOCK_IFACE, 'SetObjectProperty', 'sssv', '', SET_OBJECT_PROPERTY)
    main.AddMethod(MOCK_IFACE, 'SetWifiKey', 'ss', '', SET_WIFI_KEY)
    main.AddMethod(MOCK_IFACE, 'SetFailureAfterTeardown', 'b', '', SET_FAILURE_AFTER_TEARDOWN)
    main.AddMethod(MOCK_IFACE, 'AddAccessPointBytes', 'ssaysuuuyu', 'o', ADD_ACCESS_POINT_BYTES)
    settings = dbus.Interface(bus.get_object(NM_BUS, SETTINGS_OBJ), MOCK_IFACE)
    settings.AddMethod(SETTINGS_IFACE, 'AddConnection', 'a{sa{sv}}', 'o', ADD_CONNECTION)
    settings.AddMethod(SETTINGS_IFACE, 'AddConnectionUnsaved', 'a{sa{sv}}', 'o', ADD_CONNECTION)


def add_instrument_scene(bus):
    """The instrument's wired port (cable plugged, DHCP lease) and Wi-Fi adapter with networks."""
    main = dbus.Interface(bus.get_object(NM_BUS, MAIN_OBJ), MOCK_IFACE)
    disconnected = 30
    eth = main.AddEthernetDevice('eth0', 'eth0', disconnected)
    main.SetObjectProperty(eth, 'org.freedesktop.NetworkManager.Device.Wired', 'Carrier',
                           dbus.Boolean(True, variant_level=1))
    main.SetDeviceIp4(eth, '192.168.10.57', dbus.UInt32(24), '192.168.10.1')
    wlan = main.AddWiFiDevice('wlan0', 'wlan0', disconnected)
    psk = dbus.UInt32(0x100)
    open_ = dbus.UInt32(0)
    infra = dbus.UInt32(2)
    #                         name  ssid          bssid                mode   freq        rate  strength          security
    main.AddAccessPoint(wlan, 'ap0', 'NorvLab', '00:1b:2c:3d:4e:01', infra, dbus.UInt32(2437), dbus.UInt32(54000), dbus.Byte(72), psk)
    main.AddAccessPoint(wlan, 'ap1', 'NorvLab', '00:1b:2c:3d:4e:02', infra, dbus.UInt32(5180), dbus.UInt32(54000), dbus.Byte(41), psk)
    main.AddAccessPoint(wlan, 'ap2', 'Workshop', '00:1b:2c:3d:4e:03', infra, dbus.UInt32(2412), dbus.UInt32(54000), dbus.Byte(55), open_)
    main.AddAccessPoint(wlan, 'ap3', 'Splice-Van', '00:1b:2c:3d:4e:04', infra, dbus.UInt32(2462), dbus.UInt32(54000), dbus.Byte(23), psk)
    # the keys of the protected networks
    main.SetWifiKey('NorvLab', 'norvlab-wpa2')
    main.SetWifiKey('Splice-Van', 'splice-van-42')


def die_with_parent():
    """Children get SIGTERM when nmsim itself ends, even by SIGKILL."""
    try:
        import ctypes
        ctypes.CDLL('libc.so.6', use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except OSError:
        pass


def wait_for(predicate, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(0.02)
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--scene', choices=['none', 'instrument'], default='none')
    parser.add_argument('--address-file', help='also write the bus address to this file')
    parser.add_argument('--stay', action='store_true',
                        help='keep running when standard input closes (stop with SIGTERM)')
    opts = parser.parse_args()

    workdir = tempfile.mkdtemp(prefix='nmsim-')
    children = []
    # Whatever ends the run (a signal, standard input closed, a child ended) writes a byte here;
    # the main thread sleeps on it. A signal handler only writes: it takes no lock.
    wake_r, wake_w = os.pipe()

    def wake(*_):
        os.write(wake_w, b'x')

    def cleanup():
        for child in reversed(children):
            if child.poll() is None:
                child.terminate()
        for child in reversed(children):
            try:
                child.wait(timeout=5)
            except subprocess.TimeoutExpired:
                child.kill()
        shutil.rmtree(workdir, ignore_errors=True)

    signal.signal(signal.SIGTERM, wake)
    signal.signal(signal.SIGINT, wake)
    try:
        config = os.path.join(workdir, 'system-bus.conf')
        with open(config, 'w', encoding='utf-8') as f:
            f.write(BUS_CONFIG.format(socket=os.path.join(workdir, 'system_bus_socket')))
        daemon = subprocess.Popen(['dbus-daemon', '--config-file=' + config, '--nofork', '--nopidfile',
                                   '--print-address=1'], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL,
                                  preexec_fn=die_with_parent)
        children.append(daemon)
        address = daemon.stdout.readline().decode().strip()
        if not address:
            sys.exit('nmsim: dbus-daemon did not start')
        env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=address)
        mock = subprocess.Popen([sys.executable, '-m', 'dbusmock', '--template', 'networkmanager',
                                 '--parameters', '{"Version": "1.42.4"}'],
                                env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                preexec_fn=die_with_parent)
        children.append(mock)

        bus = dbus.bus.BusConnection(address)
        if not wait_for(lambda: bus.name_has_owner(NM_BUS) or mock.poll() is not None, 30) \
                or mock.poll() is not None:
            sys.exit('nmsim: the NetworkManager mock did not start')
        extend_template(bus)
        if opts.scene == 'instrument':
            add_instrument_scene(bus)

        if opts.address_file:
            tmp = opts.address_file + '.tmp'
            with open(tmp, 'w', encoding='utf-8') as f:
                f.write(address + '\n')
            os.replace(tmp, opts.address_file)
        print('DBUS_SYSTEM_BUS_ADDRESS=' + address, flush=True)

        if not opts.stay:
            def watch_stdin():
                try:
                    while sys.stdin.buffer.read(4096):
                        pass
                finally:
                    wake()
            threading.Thread(target=watch_stdin, daemon=True).start()
        # One thread per child waits for its end, so nothing here wakes while all is well.
        ended = []

        def watch_child(child):
            child.wait()
            ended.append(child)
            wake()
        for child in children:
            threading.Thread(target=watch_child, args=(child,), daemon=True).start()
        os.read(wake_r, 1)
        if ended:
            print('nmsim: a child process ended', file=sys.stderr)
    finally:
        cleanup()


if __name__ == '__main__':
    main()
