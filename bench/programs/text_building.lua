-- Text building: "ab" appended 5000 times, repeated
local repeats = 1
local s
for round = 1, repeats do
  s = ""
  for i = 1, 5000 do
    s = s .. "ab"
  end
end
io.write(s)
