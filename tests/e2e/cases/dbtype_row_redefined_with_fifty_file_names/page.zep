<%
names := {"Driver_probe", "dRiver_probe", "DRiver_probe", "drIver_probe", "DrIver_probe", "dRIver_probe", "DRIver_probe", "driVer_probe", "DriVer_probe", "dRiVer_probe", "DRiVer_probe", "drIVer_probe", "DrIVer_probe", "dRIVer_probe", "DRIVer_probe", "drivEr_probe", "DrivEr_probe", "dRivEr_probe", "DRivEr_probe", "drIvEr_probe", "DrIvEr_probe", "dRIvEr_probe", "DRIvEr_probe", "driVEr_probe", "DriVEr_probe", "dRiVEr_probe", "DRiVEr_probe", "drIVEr_probe", "DrIVEr_probe", "dRIVEr_probe", "DRIVEr_probe", "driveR_probe", "DriveR_probe", "dRiveR_probe", "DRiveR_probe", "drIveR_probe", "DrIveR_probe", "dRIveR_probe", "DRIveR_probe", "driVeR_probe", "DriVeR_probe", "dRiVeR_probe", "DRiVeR_probe", "drIVeR_probe", "DrIVeR_probe", "dRIVeR_probe", "DRIVeR_probe", "drivER_probe", "DrivER_probe", "dRivER_probe"}
FOR i := 1 TO 50
  DEFINE DBTYPE P DRIVER (names[i])
  SET DBTYPE TO P
NEXT
? "fifty named"
DEFINE DBTYPE P DRIVER (names[50])
SET DBTYPE TO P
? "the fiftieth again"
DEFINE DBTYPE P DRIVER (names[49])
SET DBTYPE TO P
? "the forty-ninth again", DBTYPE("DRIVER")
%>
