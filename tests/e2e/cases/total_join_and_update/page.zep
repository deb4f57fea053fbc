<%
SET DECIMALS TO 2
t := ZEPFIELDVALUE("t")
IF t == "builds"
  USE sales
  TOTAL ON KEY TO bykey
  TOTAL ON KEY TO byqty FIELDS QTY
  SELECT 2
  USE orders
  SELECT 1
  USE people
  JOIN WITH orders TO joined FOR PID = orders->PID FIELDS people->NAME, ITEM
  JOIN WITH orders TO wholeb FOR PID = orders->PID
  USE moves IN 2
  USE stock EXCLUSIVE INDEX bycode
  SET DELETED OFF
  UPDATE ON CODE FROM moves REPLACE QTY WITH QTY + moves->DELTA
  ? INDEXORD(), EOF()
  USE mixed IN 2
  USE random EXCLUSIVE
  UPDATE ON CODE FROM mixed REPLACE QTY WITH QTY + mixed->DELTA RANDOM
ELSEIF t == "key_not_a_text"
  USE sales2
  TOTAL ON QTY TO notext
ELSEIF t == "sum_not_a_number"
  USE sales3
  TOTAL ON KEY TO nonumber FIELDS NOTE
ELSEIF t == "keys_of_two_types"
  USE numbers IN 2
  USE letters
  UPDATE ON CODE FROM numbers REPLACE QTY WITH 0
ENDIF
? "end"
%>
