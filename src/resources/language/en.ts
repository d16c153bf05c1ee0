<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>QLabel</name>
    <message>
        <source>错误提示</source>
        <translation>error</translation>
    </message>
    <message>
        <source>错误文本</source>
        <translation>error</translation>
    </message>
    <message>
        <source>系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>
你确定要退出系统？
</source>
        <translation>
Whether to exit the program!
</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>cancel</translation>
    </message>
    <message>
        <source>音乐</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>麦克风</source>
        <translation>MIC</translation>
    </message>
    <message>
        <source>效果</source>
        <translation>EFF</translation>
    </message>
    <message>
        <source>中置输出</source>
        <translation>CEN</translation>
    </message>
    <message>
        <source>超低音输出</source>
        <translation>SUB</translation>
    </message>
    <message>
        <source>环绕输出</source>
        <translation>SUR</translation>
    </message>
    <message>
        <source>连接设备失败！</source>
        <translation>Connection failed!</translation>
    </message>
    <message>
        <source>连接设备失败！请检查数据连接线是否接好，以及软件版本是否与设备配套！</source>
        <translation>Connection failed!Please check whether the data connection is good!</translation>
    </message>
    <message>
        <source>调用失败！</source>
        <translation>Call failed!</translation>
    </message>
    <message>
        <source>设备返回的用户模式数据有误，请重试！</source>
        <translation>The device sent user mode data that cannot be read. Please try again!</translation>
    </message>
    <message>
        <source>设备没反应了！</source>
        <translation>Device no response!</translation>
    </message>
    <message>
        <source>请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！</source>
        <translation>Please check the device status and whether the USB interface is loose!</translation>
    </message>
    <message>
        <source>USB接口已断开！</source>
        <translation>USB Connection Error!</translation>
    </message>
    <message>
        <source>连接设备失败！请检查网络是否状态良好，以及软件版本是否与设备配套！</source>
        <translation>Connection failed!Please check whether the network is in good condition!</translation>
    </message>
    <message>
        <source>请检查网络状态以及设备状态，并重复当前操作以确保通讯正常！</source>
        <translation>Please check the network status and device status!</translation>
    </message>
    <message>
        <source>设备未连接</source>
        <translation>Not Connected</translation>
    </message>
    <message>
        <source>设备已断开</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>请稍后......</source>
        <translation>Please later...</translation>
    </message>
    <message>
        <source>调用完成！</source>
        <translation>Call complete!</translation>
    </message>
    <message>
        <source>效果模式调用完成！</source>
        <translation>Effect Mode Call complete!</translation>
    </message>
    <message>
        <source>用户模式调用完成！</source>
        <translation>User Mode Call complete!</translation>
    </message>
    <message>
        <source>恢复成功！</source>
        <translation>Restore success!</translation>
    </message>
    <message>
        <source>成功恢复出厂设置！</source>
        <translation>The production Settings were successfully restored !</translation>
    </message>
    <message>
        <source>连接完成！</source>
        <translation>Connection Complete!</translation>
    </message>
    <message>
        <source>     设备连接完成！</source>
        <translation>     Device connection complete!</translation>
    </message>
    <message>
        <source> 上传数据到电脑</source>
        <translation> Save To PC</translation>
    </message>
    <message>
        <source> 导出数据到设备</source>
        <translation> Recall From PC</translation>
    </message>
    <message>
        <source> 系统设置</source>
        <translation> System Set</translation>
    </message>
    <message>
        <source>模式加载</source>
        <translation>Load Mode</translation>
    </message>
    <message>
        <source>保存数据</source>
        <translation>Save Data</translation>
    </message>
    <message>
        <source>打开数据</source>
        <translation>Open Data</translation>
    </message>
    <message>
        <source>数据保存完成</source>
        <translation>Data saving completed</translation>
    </message>
    <message>
        <source>数据未保存：无法在此位置创建文件（文件夹不存在或没有写入权限）。</source>
        <translation>Data not saved: cannot create the file (missing folder or no permission).</translation>
    </message>
    <message>
        <source>数据未保存：写入失败（磁盘可能已满），原有文件未改动。</source>
        <translation>Data not saved: writing failed (disk full?). Any old file is unchanged.</translation>
    </message>
    <message>
        <source>数据保存中，出现未知错误!</source>
        <translation>Data Error!</translation>
    </message>
    <message>
        <source>从电脑调用</source>
        <translation>Recall From PC</translation>
    </message>
    <message>
        <source>参数导入完成！</source>
        <translation>Parameter import complete!</translation>
    </message>
    <message>
        <source>数据错误，请核对数据!</source>
        <translation>Data Error!</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System Set</translation>
    </message>
    <message>
        <source>音乐最大音量：</source>
        <translation>Mus Max Vol:</translation>
    </message>
    <message>
        <source>话筒最大音量：</source>
        <translation>Mic Max Vol:</translation>
    </message>
    <message>
        <source>效果最大音量：</source>
        <translation>Eff Max Vol:</translation>
    </message>
    <message>
        <source>音乐开机音量：</source>
        <translation>Mus Min Vol:</translation>
    </message>
    <message>
        <source>话筒开机音量：</source>
        <translation>Mic Min Vol:</translation>
    </message>
    <message>
        <source>效果开机音量：</source>
        <translation>Eff Min Vol:</translation>
    </message>
    <message>
        <source>音量管理</source>
        <translation>Volume Set</translation>
    </message>
    <message>
        <source>静音：</source>
        <translation>Mute:</translation>
    </message>
    <message>
        <source>面板锁：</source>
        <translation>Lock:</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Restore Factory Setting</translation>
    </message>
    <message>
        <source>是否恢复出厂设置？</source>
        <translation>Are you sure to restore factory setting ?</translation>
    </message>
    <message>
        <source>标号</source>
        <translation>Num</translation>
    </message>
    <message>
        <source>频率：</source>
        <translation>Fre:</translation>
    </message>
    <message>
        <source>Q值：</source>
        <translation>Q:</translation>
    </message>
    <message>
        <source>增益：</source>
        <translation>Gain:</translation>
    </message>
    <message>
        <source>EQ-复位</source>
        <translation>EQ-Reset</translation>
    </message>
    <message>
        <source>EQ-直通</source>
        <translation>EQ-BYPASS</translation>
    </message>
    <message>
        <source>参量</source>
        <translation>PEQ</translation>
    </message>
    <message>
        <source>图示</source>
        <translation>GEQ</translation>
    </message>
    <message>
        <source>音乐变调：</source>
        <translation>Music-KEY:</translation>
    </message>
    <message>
        <source>音乐输入：</source>
        <translation>Music-Input:</translation>
    </message>
    <message>
        <source>话筒低切：</source>
        <translation>MIC-HP:</translation>
    </message>
    <message>
        <source>话筒反馈：</source>
        <translation>MIC-FBX:</translation>
    </message>
    <message>
        <source>效果低切：</source>
        <translation>EFF-HP:</translation>
    </message>
    <message>
        <source>效果高切：</source>
        <translation>EFF-LP:</translation>
    </message>
    <message>
        <source>效果模式：</source>
        <translation>Eff-Mode: </translation>
    </message>
    <message>
        <source>混响低切：</source>
        <translation>REV-HP:</translation>
    </message>
    <message>
        <source>混响高切：</source>
        <translation>REV-LP:</translation>
    </message>
    <message>
        <source>超低低切：</source>
        <translation>SUB-HP:</translation>
    </message>
    <message>
        <source>超低高切：</source>
        <translation>SUB-LP:</translation>
    </message>
</context>
<context>
    <name>MainControl</name>
    <message>
        <source>音乐</source>
        <translation>MUS</translation>
    </message>
    <message>
        <source>话筒</source>
        <translation>MIC</translation>
    </message>
    <message>
        <source>效果</source>
        <translation>EFF</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>设备未连接</source>
        <translation>Not Connected</translation>
    </message>
    <message>
        <source>模式加载</source>
        <translation>Load Mode</translation>
    </message>
</context>
<context>
    <name>MainView</name>
    <message>
        <source>音乐</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>麦克风</source>
        <translation>MIC</translation>
    </message>
    <message>
        <source>效果</source>
        <translation>EFF</translation>
    </message>
    <message>
        <source>中置输出</source>
        <translation>CEN</translation>
    </message>
    <message>
        <source>超低音输出</source>
        <translation>SUB</translation>
    </message>
    <message>
        <source>环绕</source>
        <translation>SUR</translation>
    </message>
</context>
<context>
    <name>MainForm</name>
    <message>
        <source>EQ-复位</source>
        <translation>EQ-Reset</translation>
    </message>
    <message>
        <source>EQ-直通</source>
        <translation>EQ-BYPASS</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>标号</source>
        <translation>Num</translation>
    </message>
    <message>
        <source>频率：</source>
        <translation>Fre:</translation>
    </message>
    <message>
        <source>Q值：</source>
        <translation>Q:</translation>
    </message>
    <message>
        <source>增益：</source>
        <translation>Gain:</translation>
    </message>
</context>
<context>
    <name>Music</name>
    <message>
        <source>音乐变调：</source>
        <translation>Music-KEY:</translation>
    </message>
    <message>
        <source>音乐输入：</source>
        <translation>Music-Input:</translation>
    </message>
</context>
<context>
    <name>Microphone</name>
    <message>
        <source>话筒低切：</source>
        <translation>MIC-HP:</translation>
    </message>
    <message>
        <source>话筒反馈：</source>
        <translation>MIC-FBS:</translation>
    </message>
</context>
<context>
    <name>Effect</name>
    <message>
        <source>效果低切：</source>
        <translation>EFF-HP:</translation>
    </message>
    <message>
        <source>效果高切：</source>
        <translation>EFF-LP:</translation>
    </message>
    <message>
        <source>效果模式：</source>
        <translation>EFF-Mode: </translation>
    </message>
    <message>
        <source>混响低切：</source>
        <translation>Echo-HP:</translation>
    </message>
    <message>
        <source>混响高切：</source>
        <translation>REV-LP:</translation>
    </message>
</context>
<context>
    <name>SubwooferOut</name>
    <message>
        <source>超低低切：</source>
        <translation>SUB-HP:</translation>
    </message>
    <message>
        <source>超低高切：</source>
        <translation>SUB-LP:</translation>
    </message>
</context>
<context>
    <name>SystemControl</name>
    <message>
        <source>音乐最大音量：</source>
        <translation>Mus Max Vol:</translation>
    </message>
    <message>
        <source>话筒最大音量：</source>
        <translation>Mic Max Vol:</translation>
    </message>
    <message>
        <source>效果最大音量：</source>
        <translation>Eff Max Vol:</translation>
    </message>
    <message>
        <source>音乐开机音量：</source>
        <translation>Mus Min Vol:</translation>
    </message>
    <message>
        <source>话筒开机音量：</source>
        <translation>Mic Min Vol:</translation>
    </message>
    <message>
        <source>效果开机音量：</source>
        <translation>Eff Min Vol:</translation>
    </message>
    <message>
        <source>音量管理</source>
        <translation>Volume Set</translation>
    </message>
    <message>
        <source>静音：</source>
        <translation>Mute:</translation>
    </message>
    <message>
        <source>面板锁：</source>
        <translation>Lock:</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Restore Factory Setting</translation>
    </message>
</context>
<context>
    <name>TestForm</name>
    <message>
        <source>音乐输入：</source>
        <translation>MUS-Input:</translation>
    </message>
    <message>
        <source>音乐模式：</source>
        <translation>MUS-Mode:</translation>
    </message>
</context>
</TS>
